// The Johap arithmetic on its own: syllables, jamo, symbols, hanja and the
// conversion method's syllable code.
#include <gtest/gtest.h>

#include "strmod/johap.h"

namespace {

TEST(Johap, CharactersBothWays) {
  const struct {
    unsigned wansung, johap;
  } cases[] = {{0xB0A1, 0x8861}, {0xB0A2, 0x8862}, {0xC8FE, 0xD3B7}, {0xCAA1, 0xE031},
               {0xA1A1, 0xD931}, {0xA2A1, 0xD9A1}, {0xC9A1, 0xD831}, {0xFEA1, 0xD8A1},
               {0xA4A1, 0x8841}, {0xA4BF, 0x8461}};
  for (const auto& c : cases) {
    EXPECT_EQ(johap::wansungtojohap(c.wansung), c.johap) << std::hex << c.wansung;
    EXPECT_EQ(johap::johaptowansung(c.johap), c.wansung) << std::hex << c.johap;
  }
  EXPECT_EQ(johap::wansungtojohap(0x4142), 0x4142u) << "not a Wansung first byte: unchanged";
  EXPECT_EQ(johap::wansungtojohap(0xB041), johap::kNone) << "not a Wansung second byte";
  EXPECT_EQ(johap::wansungtojohap(0xA8A1), johap::kNone) << "rows 0xA7 to 0xAF";
}

TEST(Johap, SyllableCodeOfTheAutomaton) {
  EXPECT_EQ(johap::c2p(0xB0A1), 0xA841u);  // 가: initial 10, vowel 2, no final
  EXPECT_EQ(johap::c2p(0xB0A2), 0xA842u);  // 각
  EXPECT_EQ(johap::c2p(0xA1A1), johap::kNone);
}

TEST(Johap, ByteClasses) {
  EXPECT_EQ(johap::kchkctype(0xA1), 0x07u);
  EXPECT_EQ(johap::kchkctype(0xA7), 0x43u);
  EXPECT_EQ(johap::kchkctype(0xB0), 0x0Bu);
  EXPECT_EQ(johap::kchkctype(0xC9), 0x23u);
  EXPECT_EQ(johap::kchkctype(0xCA), 0x13u);
  EXPECT_EQ(johap::kchkctype(0xFE), 0x23u);
  EXPECT_EQ(johap::kchkctype(0x41), 0x00u);
}

}  // namespace
