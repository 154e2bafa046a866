// The code sets of the translation tables and how their codes are laid
// out, for the table generator.
#ifndef TOOLS_XLT_CODESETS_H
#define TOOLS_XLT_CODESETS_H

#include <iconv.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xlt {

// How the codes of a table are formed from the bytes iconv sees.
enum class Layout {
  kMultiByte,   // single bytes, then lead 0x80-0xFF with any trail byte
  kSevenBit,    // 0x2121-0x7E7E, decoded as the EUC code (code | 0x8080)
  kEucTw,       // kMultiByte plus the four-byte 0x8EA1-0x8EAF forms
  kCnsPlane1,   // 0x2121-0x7E7E, CNS 11643 plane 1 through EUC-TW
};

struct CodeSet {
  int id;               // encoding id of the table
  const char* file;     // base name of the generated files
  const char* charset;  // glibc's name for the code set
  Layout layout;
};

// Every code set with tables to and from Unicode, in encoding id order.
const std::vector<CodeSet>& codeSets();

// One code and its Unicode value.
struct Pair {
  std::uint32_t code;
  std::uint32_t unicode;
};

// Converts one character with iconv; holds the descriptor.
class Converter {
 public:
  Converter(const char* to, const char* from);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // The bytes of exactly one converted input, or false when iconv refuses
  // it or leaves input unconverted.
  bool convert(const std::string& in, std::string& out);

 private:
  iconv_t cd_;
};

// Every code of the set with the one BMP character it decodes to, in code
// order. Codes decoding to no character, to several or to one outside the
// BMP (a 16-bit value cannot hold it) are left out; skippedWide counts the
// last kind.
std::vector<Pair> decodeAll(const CodeSet& set, int* skippedWide);

// For each BMP character that iconv encodes into the set, the code (as the
// table stores it), in Unicode order. Codes longer than 16 bits are left
// out (the table values are 16-bit); skippedLong counts them.
std::vector<Pair> encodeAll(const CodeSet& set, int* skippedLong);

}  // namespace xlt

#endif
