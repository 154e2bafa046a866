// Display widths of the methods libraries against glibc's wcwidth in
// C.UTF-8. The two tables come from different Unicode data (ours from
// Debian's unicode-data, glibc's from its own charmap), so per-code
// differences are reported, and only the ranges both must agree on are
// asserted.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <map>

#include "locale/tests/methods_lib.h"

namespace {

struct Range {
  const char *what;
  wchar_t first, last;
  int width;
};

const Range kAgreed[] = {
    {"controls", 0x01, 0x1F, -1},          {"ASCII", 0x20, 0x7E, 1},
    {"Latin-1", 0xA0, 0xFF, 1},            {"combining diacritics", 0x300, 0x36F, 0},
    {"CJK ideographs", 0x4E00, 0x9FFF, 2}, {"Hangul syllables", 0xAC00, 0xD7A3, 2},
    {"Hiragana", 0x3041, 0x3096, 2},       {"fullwidth forms", 0xFF01, 0xFF60, 2},
    {"surrogates", 0xD800, 0xDFFF, -1},
};

TEST(MethodsWidth, AgreesWithGlibcWhereItMust) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  MethodsLib lib(KIT_METHODS_ZH);
  std::map<int, int> counts;
  std::map<std::pair<int, int>, int> differences;  // (ours, glibc) -> codes
  for (wchar_t c = 0; c <= 0xFFFF; ++c) {
    const int ours = lib.wcwidth(&lib.cmap, c);
    ++counts[ours];
    if (c >= 0xE000 && c <= 0xF8FF) continue;  // private use: glibc has no width data
    const int theirs = ::wcwidth(c);
    if (ours != theirs) ++differences[{ours, theirs}];
  }
  for (const Range &r : kAgreed)
    for (wchar_t c = r.first; c <= r.last; ++c) {
      ASSERT_EQ(lib.wcwidth(&lib.cmap, c), r.width) << r.what << " " << std::hex << c;
      ASSERT_EQ(::wcwidth(c), r.width) << r.what << " " << std::hex << c;
    }
  std::printf("widths of U+0000..U+FFFF (reference counts of the original table: 499, 12703, 42388, 9946):\n");
  std::printf("  width 0: %d, width 1: %d, width 2: %d, no width: %d\n", counts[0], counts[1], counts[2], counts[-1]);
  for (const auto &[pair, n] : differences)
    std::printf("  ours %d, glibc %d: %d codes\n", pair.first, pair.second, n);
  std::setlocale(LC_CTYPE, "C");
}

TEST(MethodsWidth, RangesAboveThePlane) {
  struct Case { wchar_t wc; int reference; int korean; };
  const Case cases[] = {
      {0, 0, 0},                 {0xE000, 1, 2},          {0xF8FF, 1, 2},
      {0x10800, 1, 1},           // the dense value of U+20000 measures as plane 1
      {0x1D400, 1, 1},           {0x20000, 2, 2},         {0x2FFFF, 2, 2},
      {0x30000, -1, -1},         {0xE0001, -1, -1},       {0xE00000, 1, 2},
      {0xFFFFFF, 1, 2},          {0x1000000, -1, -1},     {0x60000000, 1, 2},
      {0x7FFFFFFF, 1, 2},        {-1, -1, -1},
  };
  MethodsLib ref(KIT_METHODS_ZH), ko(KIT_METHODS_KO);
  for (const Case &c : cases) {
    EXPECT_EQ(ref.wcwidth(&ref.cmap, c.wc), c.reference) << std::hex << c.wc;
    EXPECT_EQ(ko.wcwidth(&ko.cmap, c.wc), c.korean) << std::hex << c.wc;
  }
  const wchar_t text[] = {0x41, 0x4E00, 0x300, 0};
  EXPECT_EQ(ref.wcswidth(&ref.cmap, text, 8), 3);
  EXPECT_EQ(ref.wcswidth(&ref.cmap, text, 1), 1);
  const wchar_t bad[] = {0x41, 0x01, 0};
  EXPECT_EQ(ref.wcswidth(&ref.cmap, bad, 8), -1);
  EXPECT_EQ(ref.wcswidth(&ref.cmap, nullptr, 8), 0);
}

}  // namespace
