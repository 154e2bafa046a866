// The special-character sets, read from the KS X 1001 rows they occupy.
// Cells that KS X 1001 leaves empty are skipped; the hangul filler (0xA4D4)
// is not offered.  The user-defined set has no KS X 1001 mapping: it is the
// private-use run U+F700..U+F7BB.
#include "mrv/ko/special_chars.h"

#include <cstdint>

#include "mrv/ko/codeconv.h"

namespace mrv_ko {
namespace {

struct CellRun {
  uint16_t first, last;
};

struct SetSpec {
  CellRun runs[2];
};

constexpr uint16_t kFiller = 0xA4D4;

constexpr SetSpec kSets[kSpecialSets - 1] = {
    {{{0xA1A2, 0xA1FE}, {0xA2A1, 0xA2E5}}},  // symbols
    {{{0xA8B1, 0xA8FE}, {0xA9B1, 0xA9FE}}},  // circled and parenthesised
    {{{0xA3A1, 0xA3FE}, {0, 0}}},            // full-width ASCII
    {{{0xA4A1, 0xA4FE}, {0, 0}}},            // hangul jamo
    {{{0xA5A1, 0xA5AA}, {0xA5B0, 0xA5B9}}},  // roman numerals
    {{{0xA5C1, 0xA5D8}, {0xA5E1, 0xA5F8}}},  // greek
    {{{0xA6A1, 0xA6E4}, {0, 0}}},            // box drawing
    {{{0xA7A1, 0xA7EF}, {0, 0}}},            // units
    {{{0xA8A1, 0xA8B0}, {0xA9A1, 0xA9B0}}},  // latin
    {{{0xAAA1, 0xAAF3}, {0xABA1, 0xABF6}}},  // kana
    {{{0xACA1, 0xACC1}, {0xACD1, 0xACF1}}},  // cyrillic
};

constexpr char32_t kUserDefinedFirst = 0xF700, kUserDefinedLast = 0xF7BB;

std::string utf8(uint32_t packed) {
  char bytes[3];
  return std::string(bytes, unpack_utf8(packed, bytes));
}

std::vector<std::vector<std::string>> build_sets() {
  std::vector<std::vector<std::string>> sets(kSpecialSets);
  for (int s = 0; s < kSpecialSets - 1; ++s) {
    for (const CellRun& run : kSets[s].runs) {
      for (unsigned code = run.first; run.first && code <= run.last; ++code) {
        if (code == kFiller) continue;
        if (uint32_t word = euc2utf(static_cast<uint16_t>(code))) sets[s].push_back(utf8(word));
      }
    }
  }
  for (char32_t c = kUserDefinedFirst; c <= kUserDefinedLast; ++c)
    sets[kSpecialSets - 1].push_back(
        utf8((0xE0u | c >> 12) << 16 | (0x80u | (c >> 6 & 0x3F)) << 8 | (0x80u | (c & 0x3F))));
  return sets;
}

}  // namespace

const char* const sp[kSpecialSets] = {
    "특수문자１", "특수문자２", "로마문자용부호", "한글낱자",     "로마숫자",   "그리이스 문자",
    "괘선조각",   "각종 단위기호", "라틴문자",     "일본문자",     "러시아문자", "사용자정의영역",
};

const std::vector<std::string>& special(int set) {
  static const std::vector<std::vector<std::string>> sets = build_sets();
  return sets[static_cast<size_t>(set)];
}

}  // namespace mrv_ko
