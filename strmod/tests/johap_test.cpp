// The Johap arithmetic on its own: syllables, jamo, symbols, hanja and the
// conversion method's syllable code.
#include <gtest/gtest.h>

#include <map>

#include "strmod/johap.h"
#include "tools/ko_hangul/ko_hangul_tables.h"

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

// Every syllable of the hangul rows, found by walking the group tables
// forward in code order (each group's first code, then one cell per set bit
// of its mask), against what c2j and c2p make of it; every other cell of
// those rows is no syllable.
TEST(Johap, EverySyllableDecomposes) {
  std::map<unsigned, unsigned> syllables;  // Wansung code -> L << 10 | V << 5 | T
  for (unsigned g = 0; g < KO_HANGUL_GROUPS; ++g) {
    if (cmp_srchtbl[g] == 0) continue;
    unsigned code = cmp_srchtbl[g];
    for (unsigned bit = 1; bit < 32; ++bit) {
      if (!(cmp_bitmap[g] >> bit & 1u)) continue;
      ASSERT_TRUE(syllables.emplace(code, (g / 21) << 10 | (g % 21) << 5 | (bit - 1)).second) << std::hex << code;
      code = (code & 0xFF) == 0xFE ? code + 0xA3 : code + 1;
    }
  }
  EXPECT_EQ(syllables.size(), 2350u);
  for (unsigned row = 0xB0; row <= 0xC8; ++row)
    for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
      const unsigned code = row << 8 | cell;
      const auto it = syllables.find(code);
      if (it == syllables.end()) {
        EXPECT_EQ(johap::c2j(code), johap::kNone) << std::hex << code;
        EXPECT_EQ(johap::c2p(code), johap::kNone) << std::hex << code;
        continue;
      }
      const unsigned l = it->second >> 10, v = it->second >> 5 & 31, t = it->second & 31;
      // Johap: initial + 2, the vowel codes 3 to 7, 10 to 15, 18 to 23 and
      // 26 to 29, final + 1 skipping 18.
      const unsigned m = v + 3 + ((v + 1) / 6) * 2;
      EXPECT_EQ(johap::c2j(code), 0x8000 | (l + 2) << 10 | m << 5 | ((t + 1) + (t + 1) / 18)) << std::hex << code;
      // The automaton's code: initial + 10, the v-th vowel code of 2, 3, 5,
      // 6, 7, 9, ... (no multiple of 4), final + 1.
      unsigned pm = 1;
      for (unsigned k = 0; k <= v; ++k)
        do ++pm;
        while (pm % 4 == 0);
      EXPECT_EQ(johap::c2p(code), 0x8000 | (l + 10) << 10 | pm << 5 | (t + 1)) << std::hex << code;
    }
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
