/* Hand-written XDR byte strings for the tests. */
#include "cs/tests/wire_builder.h"

namespace cstest {

// Appends values to bytes_ as big-endian XDR words and returns the builder, so that calls chain.
Wire& Wire::word(std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}

Wire& Wire::words(std::initializer_list<std::uint32_t> values) {
  for (std::uint32_t v : values) word(v);
  return *this;
}

// Padding by total size needs whole words before it: "abc" grows an empty buffer to eight bytes.
Wire& Wire::opaque(const std::string& bytes) {
  word(static_cast<std::uint32_t>(bytes.size()));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  return *this;
}

}  // namespace cstest
