/* Hand-written XDR byte strings for the tests: words, strings and opaque
 * blocks laid out as RFC 4506 puts them, independent of the codec. */
#ifndef CS_TESTS_WIRE_BUILDER_H
#define CS_TESTS_WIRE_BUILDER_H

#include <rpc/rpc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cstest {

class Wire {
 public:
  Wire& word(std::uint32_t value);
  Wire& words(std::initializer_list<std::uint32_t> values);
  // Length word, the bytes, zero padding to a multiple of four.
  Wire& opaque(const std::string& bytes);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Decodes `bytes` into `record` with `routine`; true when it succeeded and
// consumed every byte.
template <typename Record>
bool decode(const std::vector<std::uint8_t>& bytes, bool_t (*routine)(XDR*, Record*),
            Record* record) {
  XDR xdrs;
  std::vector<std::uint8_t> copy(bytes);
  xdrmem_create(&xdrs, reinterpret_cast<char*>(copy.data()), static_cast<u_int>(copy.size()),
                XDR_DECODE);
  bool ok = routine(&xdrs, record) && xdr_getpos(&xdrs) == copy.size();
  xdr_destroy(&xdrs);
  return ok;
}

// Encodes `record` with `routine`; empty on failure.
template <typename Record>
std::vector<std::uint8_t> encode(bool_t (*routine)(XDR*, Record*), Record* record) {
  std::vector<std::uint8_t> buffer(65536);
  XDR xdrs;
  xdrmem_create(&xdrs, reinterpret_cast<char*>(buffer.data()), static_cast<u_int>(buffer.size()),
                XDR_ENCODE);
  bool ok = routine(&xdrs, record);
  buffer.resize(ok ? xdr_getpos(&xdrs) : 0);
  xdr_destroy(&xdrs);
  return buffer;
}

}  // namespace cstest

#endif
