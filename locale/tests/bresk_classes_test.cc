// bresk's character classes and display-cell composition against libthai,
// over every byte and every pair of bytes.
#include <gtest/gtest.h>
#include <thai/thctype.h>
#include <thai/wtt.h>

#include "locale/bresk/bresk.h"

namespace {

TEST(BreskClasses, CellClassesEqualLibthai) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(_TACchclass[b], TACchtype(static_cast<thchar_t>(b))) << std::hex << b;
}

TEST(BreskClasses, CellCompositionEqualsLibthai) {
  int composing = 0;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const bool ours = IsDisplayTypeChr(static_cast<unsigned char>(a), static_cast<unsigned char>(b)) == 1;
      const bool theirs = TACio_op(static_cast<thchar_t>(a), static_cast<thchar_t>(b)) == CP;
      ASSERT_EQ(ours, theirs) << std::hex << a << " " << b;
      composing += ours;
    }
  EXPECT_GT(composing, 0);
}

// RU and LU (C4, C6) are vowels to libthai and consonants to bresk, which
// classes them with the consonants as TIS-620 orders them.
bool ru_or_lu(int b) { return b == 0xC4 || b == 0xC6; }

TEST(BreskClasses, ThaiLettersAndDigitsEqualLibthai) {
  for (int b = 0x80; b < 256; ++b) {
    const auto c = static_cast<thchar_t>(b);
    EXPECT_EQ((_ThaiEnc[b] & 0x8) != 0, th_isthdigit(c) != 0) << std::hex << b;
    EXPECT_EQ((_ThaiState[b] & 0x2) != 0, th_isldvowel(c) != 0) << std::hex << b;
    EXPECT_EQ((_ThaiState[b] & 0x40) != 0, th_isthtone(c) != 0) << std::hex << b;
    if (ru_or_lu(b)) {
      EXPECT_TRUE((_ThaiEnc[b] & 0x1) && !th_isthcons(c));
      continue;
    }
    EXPECT_EQ((_ThaiEnc[b] & 0x1) != 0, th_isthcons(c) != 0) << std::hex << b;
    EXPECT_EQ((_ThaiState[b] & 0x1) != 0, th_isthcons(c) != 0) << std::hex << b;
  }
}

}  // namespace
