// The shared Japanese code tables: the rules, the arithmetic and every JIS
// X 0208 cell through Shift-JIS against glibc, and the IBM extension table
// against glibc's CP932 -> EUC-JP-MS.
#include <gtest/gtest.h>

#include "iconv/jp_code_tables.h"
#include "iconv/tests/icv_harness.h"

namespace {

TEST(JpCodeTables, EucToPckArithmetic) {
  const struct {
    std::uint16_t euc, sjis;
  } cases[] = {{0xA1A1, 0x8140}, {0xA2A1, 0x819F}, {0xA1E0, 0x8180},
               {0xB0A1, 0x889F}, {0xDFA1, 0xE040}, {0xF4A6, 0xEAA4}};
  for (const auto& c : cases) EXPECT_EQ(jp::euc16_to_pck16(c.euc), c.sjis) << std::hex << c.euc;
}

TEST(JpCodeTables, TableLookups) {
  EXPECT_EQ(jp::jis208tosj1[0x21], 0x81);
  EXPECT_EQ(jp::jistosj2[0x21], 0x40);
  EXPECT_EQ(jp::jistosj2[0xA1], 0x9F);
  EXPECT_EQ(jp::jis208tosj1[0x7E], 0xF4);
  EXPECT_EQ(jp::jis212tosj1[0x75], 0xF5);
  EXPECT_EQ(jp::jis212tosj1[0x74], 0xFF);
  EXPECT_EQ(jp::sjtojis1[0x08], 0x2F);
  EXPECT_EQ(jp::sjtojis2[0x9F], 0x21);
  EXPECT_EQ(jp::sjtojis2[0x7F], 0xFF);
  EXPECT_EQ(jp::sjtojis1[0x75], 0x75);
  EXPECT_EQ(jp::sjtoibmext[jp::ibmext_index(0xFA, 0x40)], 0xF3F3);
  EXPECT_EQ(jp::sjtoibmext[jp::ibmext_index(0xFA, 0x55)], 0xA2C3);
  EXPECT_EQ(jp::sjtoibmext[0xC0], 0xC7CB);
  EXPECT_EQ(jp::ibmext_sjis(0xC0), 0xFB40);
  EXPECT_EQ(jp::sjtoibmext[0x18B], 0xF4FE);
  EXPECT_EQ(jp::ibmext_sjis(0x18B), 0xFC4B);
  for (std::size_t i : {0x3Fu, 0xBDu, 0xBFu, 0xFFu, 0x17Du, 0x18Cu, 0x23Fu}) EXPECT_EQ(jp::sjtoibmext[i], 0xFFFF) << i;
  EXPECT_EQ(jp::halfkana2zenkakus[0], 0x8142);
  EXPECT_EQ(jp::halfkana2zenkakue[0], 0xA1A3);
  EXPECT_EQ(jp::halfkana2zenkakuj[0], 0x2123);
  EXPECT_EQ(jp::halfkana2zenkakus[0xA6 - 0xA1], 0x8392);
  EXPECT_EQ(jp::halfkana2zenkakue[0xA6 - 0xA1], 0xA5F2);
  EXPECT_EQ(jp::halfkana2zenkakuj[0xDF - 0xA1], 0x212C);
}

// Every JIS X 0208 cell glibc knows, through the tables both ways, against
// glibc's EUC-JP -> SHIFT_JIS.
TEST(JpCodeTables, EveryJisX0208CellAgainstGlibc) {
  int checked = 0;
  for (unsigned j1 = 0x21; j1 <= 0x74; ++j1) {
    for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
      const std::string euc{char(j1 | 0x80), char(j2 | 0x80)};
      const auto peer = icvtest::glibc("SHIFT_JIS", "EUC-JP", euc);
      if (!peer.ok) continue;
      const unsigned lead = jp::jis208tosj1[j1];
      const unsigned trail = jp::jistosj2[j2 + ((j1 & 1) ? 0 : 0x80)];
      const unsigned sjis = (lead << 8) | trail;
      ASSERT_EQ(peer.out.size(), 2u);
      EXPECT_EQ(sjis, (unsigned(std::uint8_t(peer.out[0])) << 8) | std::uint8_t(peer.out[1])) << icvtest::hex(euc);
      EXPECT_EQ(jp::euc16_to_pck16(std::uint16_t((j1 | 0x80) << 8 | (j2 | 0x80))), sjis);
      const unsigned back1 = jp::sjtojis1[lead - 0x80] + (trail >= 0x9F ? 1 : 0);
      EXPECT_EQ(back1, j1);
      EXPECT_EQ(jp::sjtojis2[trail], j2);
      ++checked;
    }
  }
  EXPECT_GT(checked, 6800);
}

// The IBM extension table against glibc's CP932 -> EUC-JP-MS, which puts the
// same characters in the user-defined rows of JIS X 0212 (0x8F 0xF3/0xF4)
// or, where JIS X 0212 has them, in their JIS X 0212 cells.
//
// Expected differences: the upper-case Roman numerals and NUMERO, TELEPHONE
// SIGN and the circled ideographs of 0xFA4A to 0xFA5A, which glibc takes to
// the NEC row 13 of JIS X 0208 (0xAD..), the table to the user-defined rows
// of JIS X 0212 like the rest of the IBM extension.
struct Expected {
  unsigned sjis;
  unsigned glibcEuc;
};
constexpr Expected kGlibcDiffers[] = {
    {0xFA4A, 0xADB5}, {0xFA4B, 0xADB6}, {0xFA4C, 0xADB7}, {0xFA4D, 0xADB8}, {0xFA4E, 0xADB9},
    {0xFA4F, 0xADBA}, {0xFA50, 0xADBB}, {0xFA51, 0xADBC}, {0xFA52, 0xADBD}, {0xFA53, 0xADBE},
    {0xFA58, 0xADEA}, {0xFA59, 0xADE2}, {0xFA5A, 0xADE4},
};

TEST(JpCodeTables, IbmExtensionAgainstGlibc) {
  for (std::size_t i = 0; i < jp::kIbmExtEntries; ++i) {
    const unsigned sjis = jp::ibmext_sjis(i);
    const std::string code{char(sjis >> 8), char(sjis & 0xFF)};
    const auto peer = icvtest::glibc("EUC-JP-MS", "CP932", code);
    const unsigned entry = jp::sjtoibmext[i];
    if (entry == 0xFFFF) {
      // No entry: glibc has none, or puts the character in JIS X 0208 (0xFA54
      // and 0xFA5B, NOT SIGN and BECAUSE), which the table leaves out.
      if (peer.ok) {
        EXPECT_EQ(peer.out.size(), 2u) << std::hex << sjis;
        EXPECT_TRUE(sjis == 0xFA54 || sjis == 0xFA5B) << std::hex << sjis;
      }
      continue;
    }
    ASSERT_TRUE(peer.ok) << std::hex << sjis;
    std::string expect{char(0x8F), char(entry >> 8), char(entry & 0xFF)};
    for (const Expected& d : kGlibcDiffers)
      if (d.sjis == sjis) expect = std::string{char(d.glibcEuc >> 8), char(d.glibcEuc & 0xFF)};
    EXPECT_EQ(icvtest::hex(peer.out), icvtest::hex(expect)) << std::hex << sjis;
  }
}

}  // namespace
