// Code sets of the translation tables, decoded and encoded with glibc's
// iconv(3), the one source of every correspondence the tables hold.
#include "tools/xlt/codesets.h"

#include <cerrno>
#include <stdexcept>

namespace xlt {

// The list is built on the first call and lives until exit, so references into it stay valid. Some
// sets share a charset and differ only in layout: ids 4 and 8 both use EUC-CN, ids 7 and 9 both
// use EUC-TW.
const std::vector<CodeSet>& codeSets() {
  static const std::vector<CodeSet> sets = {
      {2, "sjis", "SHIFT_JIS", Layout::kMultiByte},
      {3, "big5", "BIG5", Layout::kMultiByte},
      {4, "euccn", "EUC-CN", Layout::kMultiByte},
      {5, "euckr", "EUC-KR", Layout::kMultiByte},
      {6, "johab", "JOHAB", Layout::kMultiByte},
      {7, "euctw", "EUC-TW", Layout::kEucTw},
      {8, "gb7bit", "EUC-CN", Layout::kSevenBit},
      {9, "cns1", "EUC-TW", Layout::kCnsPlane1},
      {10, "gbk", "GBK", Layout::kMultiByte},
  };
  return sets;
}

Converter::Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
  // Throwing from the constructor means the destructor never runs, so iconv_close is not called on
  // the failed descriptor.
  if (cd_ == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
}

Converter::~Converter() { iconv_close(cd_); }

bool Converter::convert(const std::string& in, std::string& out) {
  // The descriptor is reused for many inputs, and a refused one may leave it in the middle of a
  // state. Resetting first keeps each conversion independent of the last.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char buffer[32];
  char* inp = const_cast<char*>(in.data());
  size_t inleft = in.size();
  char* outp = buffer;
  size_t outleft = sizeof buffer;
  if (iconv(cd_, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0)
    return false;
  // Flush a stateful encoder's shift back to the initial state.
  if (iconv(cd_, nullptr, nullptr, &outp, &outleft) == static_cast<size_t>(-1)) return false;
  // Assigned only on success; after a false return, out still holds its earlier content.
  out.assign(buffer, outp);
  return true;
}

namespace {

// Writes the lowest length bytes of the code, highest first: bytesOf(0xB0A1, 2) gives B0 A1.
std::string bytesOf(std::uint32_t code, int length) {
  std::string s;
  for (int i = length - 1; i >= 0; --i) s.push_back(static_cast<char>((code >> (8 * i)) & 0xFF));
  return s;
}

// Every candidate byte sequence of the layout as (code as stored, bytes
// given to iconv).
void forEachCandidate(Layout layout,
                      const std::function<void(std::uint32_t, const std::string&)>& visit) {
  switch (layout) {
    case Layout::kMultiByte:
    case Layout::kEucTw:
      // Single bytes, then double bytes, then four-byte codes keep the visits in ascending order,
      // and with them the pairs of decodeAll.
      for (std::uint32_t c = 0; c < 0x100; ++c) visit(c, bytesOf(c, 1));
      for (std::uint32_t c = 0x8000; c < 0x10000; ++c) visit(c, bytesOf(c, 2));
      if (layout == Layout::kEucTw)
        for (std::uint32_t plane = 0xA1; plane <= 0xAF; ++plane)
          for (std::uint32_t lead = 0xA1; lead <= 0xFE; ++lead)
            for (std::uint32_t trail = 0xA1; trail <= 0xFE; ++trail) {
              const std::uint32_t c = 0x8E000000u | (plane << 16) | (lead << 8) | trail;
              visit(c, bytesOf(c, 4));
            }
      break;
    case Layout::kSevenBit:
    case Layout::kCnsPlane1:
      for (std::uint32_t lead = 0x21; lead <= 0x7E; ++lead)
        for (std::uint32_t trail = 0x21; trail <= 0x7E; ++trail) {
          const std::uint32_t c = (lead << 8) | trail;
          // The visitor gets the code as stored but the bytes in EUC form: 0x2121 is passed with
          // bytes A1 A1.
          visit(c, bytesOf(c | 0x8080, 2));
        }
      break;
  }
}

// Reads four bytes unchecked, so the caller must first make sure the string has that length.
std::uint32_t utf32(const std::string& s) {
  return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint8_t(s[1]) << 16) |
         (std::uint8_t(s[2]) << 8) | std::uint8_t(s[3]);
}

}  // namespace

std::vector<Pair> decodeAll(const CodeSet& set, int* skippedWide) {
  Converter toUnicode("UTF-32BE", set.charset);
  std::vector<Pair> pairs;
  *skippedWide = 0;
  std::string out;
  forEachCandidate(set.layout, [&](std::uint32_t code, const std::string& bytes) {
    // Four bytes are exactly one UTF-32 character. A pair such as B1 41 in Shift_JIS is a
    // half-width katakana followed by "A", gives eight bytes and is dropped.
    if (!toUnicode.convert(bytes, out) || out.size() != 4) return;
    const std::uint32_t u = utf32(out);
    if (u > 0xFFFF) {
      ++*skippedWide;
      return;
    }
    pairs.push_back({code, u});
  });
  return pairs;
}

std::vector<Pair> encodeAll(const CodeSet& set, int* skippedLong) {
  Converter fromUnicode(set.charset, "UTF-32BE");
  std::vector<Pair> pairs;
  *skippedLong = 0;
  std::string out;
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    // Surrogates are not characters and have no encoding of their own.
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    if (!fromUnicode.convert(bytesOf(u, 4), out) || out.empty()) continue;
    std::uint32_t code = 0;
    for (char c : out) code = (code << 8) | std::uint8_t(c);
    switch (set.layout) {
      case Layout::kMultiByte:
      case Layout::kEucTw:
        if (out.size() > 2) {
          ++*skippedLong;
          // Inside the switch, continue goes on with the next character of the for loop, so the
          // code never reaches push_back.
          continue;
        }
        break;
      case Layout::kSevenBit:
        if (out.size() != 2) continue;  // ASCII has no 7-bit double-byte form
        // Clearing the high bits turns the EUC code into its 7-bit form: 0xB0A1 becomes 0x3021.
        code &= 0x7F7F;
        break;
      case Layout::kCnsPlane1:
        // Plane 1 may come back in its four-byte form. Dropping the 0x8EA1 prefix leaves the
        // two-byte code, so 0x8EA1C4E3 becomes 0xC4E3 and then 0x4463.
        if (out.size() == 4 && (code >> 16) == 0x8EA1) code &= 0xFFFF;
        else if (out.size() != 2) continue;  // another plane, or ASCII
        code &= 0x7F7F;
        break;
    }
    pairs.push_back({code, u});
  }
  return pairs;
}

}  // namespace xlt
