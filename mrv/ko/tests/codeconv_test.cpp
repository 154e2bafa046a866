// EUC-KR <-> UTF-8 tables and converters against glibc's EUC-KR converter,
// and the special-character sets read through them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <set>
#include <string>

#include "mrv/ko/codeconv.h"
#include "mrv/ko/euckr_tables.h"
#include "mrv/ko/special_chars.h"

namespace mrv_ko {
namespace {

// The conversion tables are walked entry by entry with glibc's iconv as the reference, and the
// string converters, the hexadecimal reader and the special-character sets are then tried on
// chosen input. A UTF-8 character travels as one integer with its first byte highest, and packed()
// turns it into a string wherever texts are compared. A code glibc cannot convert comes back as an
// empty string, which counts as a difference.
std::string glibc_decode(uint16_t code) {
  iconv_t cd = iconv_open("UTF-8", "EUC-KR");
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 2, ol = sizeof out;
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // After the call ol is the room left in the buffer, so the difference is the number of bytes
  // written.
  return rc == static_cast<size_t>(-1) ? "" : std::string(out, sizeof out - ol);
}

std::string packed(uint32_t word) {
  char b[3];
  // The bytes are written while the arguments are evaluated, before the string constructor copies
  // them.
  return std::string(b, unpack_utf8(word, b));
}

TEST(EucKrTables, EveryCodeRoundTripsAndGlibcAgreesButAtTheOverrides) {
  const std::set<uint16_t> overrides = {0xA1A4, 0xA1A9, 0xA1AA, 0xA1AB, 0xA1AD, 0xA1EC,
                                        0xA1ED, 0xA2A6, 0xA2B0, 0xA2C1, 0xA4D4};
  int differing = 0;
  for (size_t i = 0; i < kEucEntries; ++i) {
    const EucUtf& e = euc2utf_tbl[i];
    if (i > 0) {
      // Strictly ascending order also rules out a code that appears twice.
      ASSERT_LT(euc2utf_tbl[i - 1].euc, e.euc);
    }
    ASSERT_EQ(euc2utf(e.euc), e.utf);
    // Going back must give the same code, so no two EUC-KR codes may share a UTF-8 character.
    ASSERT_EQ(utf2euc(e.utf), e.euc) << std::hex << e.euc;
    if (glibc_decode(e.euc) != packed(e.utf)) {
      ++differing;
      EXPECT_TRUE(overrides.count(e.euc)) << std::hex << e.euc;
    }
  }
  // glibc already maps 0xA4D4 to the hangul filler.
  EXPECT_EQ(differing, 10);
  for (size_t i = 1; i < kUtfEntries; ++i) ASSERT_LT(utf2euc_tbl[i - 1].utf, utf2euc_tbl[i].utf);
}

TEST(EucKrTables, OldHangulBlockMapsOntoTheSyllables) {
  // U+3400 to U+3D2D are 2350 code points, as many as the cells of the 25 rows from 0xB0A1 to
  // 0xC8FE. The mapping goes one way: 0xB0A1 converts back to U+AC00.
  EXPECT_EQ(utf2euc(0xE39080), 0xB0A1);  // U+3400
  EXPECT_EQ(utf2euc(0xE3B4AD), 0xC8FE);  // U+3D2D
  EXPECT_EQ(utf2euc(0xE3B4AE), 0);       // U+3D2E
  EXPECT_EQ(euc2utf(0xA2E6), 0u);        // the euro sign came later
}

TEST(EucKrStrings, Conversions) {
  char out[32];
  EXPECT_EQ(eucs2utfs(out, sizeof out, "\xB0\xA1"), 1);
  EXPECT_STREQ(out, "\xEA\xB0\x80");
  EXPECT_EQ(utfs2eucs(out, sizeof out, "\xE3\x90\x80"), 1);  // U+3400
  EXPECT_STREQ(out, "\xB0\xA1");
  EXPECT_EQ(eucs2utfs(out, sizeof out, "\xA1\xA4"), 1);
  EXPECT_STREQ(out, "\xE3\x83\xBB");  // U+30FB
  // This character takes two bytes in UTF-8 and the result is still 1: the converters count
  // characters, and 0 reports failure.
  EXPECT_EQ(eucs2utfs(out, sizeof out, "\xA1\xA7"), 1);
  EXPECT_STREQ(out, "\xC2\xA8");
  EXPECT_EQ(eucs2utfs(out, sizeof out, "\xB0\xA1\xB0"), 0);  // a lone last byte
  EXPECT_EQ(eucs2utfs(out, sizeof out, "\xA2\xE6"), 0);      // not in the table
  EXPECT_EQ(utfs2eucs(out, sizeof out, "\xEA\xB0"), 0);      // incomplete
  EXPECT_EQ(utfs2eucs(out, sizeof out, "A"), 0);             // not KS X 1001
  // Two syllables need six bytes and a terminator; four bytes would hold just the first, and the
  // call then reports failure, not a partial count.
  EXPECT_EQ(eucs2utfs(out, 4, "\xB0\xA1\xB0\xA1"), 0);       // does not fit
}

TEST(HexInput, DigitPairsBecomeBytes) {
  char out[8];
  EXPECT_EQ(hex2utf(out, sizeof out, "EAB080"), 3);
  EXPECT_STREQ(out, "\xEA\xB0\x80");
  // With an odd number of digits the first stands alone, so "141" is read as 01 and 41. The result
  // counts bytes, and the comparison of three bytes takes in the terminator.
  EXPECT_EQ(hex2utf(out, sizeof out, "141"), 2);
  EXPECT_EQ(std::memcmp(out, "\x01\x41", 3), 0);
  EXPECT_EQ(hex2utf(out, sizeof out, "4G"), -1);
  // Two bytes of output leave no room for the terminator.
  EXPECT_EQ(hex2utf(out, 2, "4141"), -1);
}

// The sets as the method's documentation lists them (code points, ranges
// inclusive), for the sets whose make-up the KS X 1001 rows decide.
TEST(SpecialCharacters, SetsMatchTheirDocumentedLists) {
  struct Run {
    char32_t first, last;
  };
  // Where the run list is empty only the count is compared. For set 0 that is 93 cells from the
  // first row and 69 from the second, 162 in all.
  struct Expected {
    int set;
    size_t count;
    std::vector<Run> runs;
  } expected[] = {
      {0, 162, {}},
      {1, 156, {{0x3260, 0x327B}, {0x24D0, 0x24E9}, {0x2460, 0x246E}, {0xBD, 0xBD}, {0x2153, 0x2154},
                {0xBC, 0xBC}, {0xBE, 0xBE}, {0x215B, 0x215E}, {0x3200, 0x321B}, {0x249C, 0x24B5},
                {0x2474, 0x2482}, {0xB9, 0xB9}, {0xB2, 0xB3}, {0x2074, 0x2074}, {0x207F, 0x207F},
                {0x2081, 0x2084}}},
      {2, 94, {{0xFF01, 0xFF3B}, {0xFFE6, 0xFFE6}, {0xFF3D, 0xFF5D}, {0xFFE3, 0xFFE3}}},
      {3, 93, {{0x3131, 0x3163}, {0x3165, 0x318E}}},
      {4, 20, {{0x2170, 0x2179}, {0x2160, 0x2169}}},
      {5, 48, {{0x391, 0x3A1}, {0x3A3, 0x3A9}, {0x3B1, 0x3C1}, {0x3C3, 0x3C9}}},
      {6, 68, {}},
      {7, 79, {}},
      {8, 29, {{0xC6, 0xC6}, {0xD0, 0xD0}, {0xAA, 0xAA}, {0x126, 0x126}, {0x132, 0x132},
               {0x13F, 0x13F}, {0x141, 0x141}, {0xD8, 0xD8}, {0x152, 0x152}, {0xBA, 0xBA},
               {0xDE, 0xDE}, {0x166, 0x166}, {0x14A, 0x14A}, {0xE6, 0xE6}, {0x111, 0x111},
               {0xF0, 0xF0}, {0x127, 0x127}, {0x131, 0x131}, {0x133, 0x133}, {0x138, 0x138},
               {0x140, 0x140}, {0x142, 0x142}, {0xF8, 0xF8}, {0x153, 0x153}, {0xDF, 0xDF},
               {0xFE, 0xFE}, {0x167, 0x167}, {0x14B, 0x14B}, {0x149, 0x149}}},
      {9, 169, {{0x3041, 0x3093}, {0x30A1, 0x30F6}}},
      {10, 66, {{0x410, 0x415}, {0x401, 0x401}, {0x416, 0x435}, {0x451, 0x451}, {0x436, 0x44F}}},
      {11, 188, {{0xF700, 0xF7BB}}},
  };
  // Builds the same packed integer the tables use, for code points up to U+FFFF.
  auto enc = [](char32_t c) {
    uint32_t w = c < 0x80    ? c
                 : c < 0x800 ? (0xC0 | c >> 6) << 8 | (0x80 | (c & 0x3F))
                             : (0xE0 | c >> 12) << 16 | (0x80 | (c >> 6 & 0x3F)) << 8 | (0x80 | (c & 0x3F));
    return packed(w);
  };
  for (const Expected& e : expected) {
    const std::vector<std::string>& got = special(e.set);
    EXPECT_EQ(got.size(), e.count) << "set " << e.set;
    if (e.runs.empty()) continue;
    std::vector<std::string> want;
    for (const Run& r : e.runs)
      for (char32_t c = r.first; c <= r.last; ++c) want.push_back(enc(c));
    // The order counts as well as the content: set 4 must list the small numerals from U+2170
    // before the capitals from U+2160.
    EXPECT_EQ(got, want) << "set " << e.set;
  }
  // Set 0 carries the method's own choices for the overridden codes.
  EXPECT_EQ(special(0)[2], enc(0x30FB));
  // The sets without a run list are pinned at single positions. Index 2 of set 0 is 0xA1A4,
  // because the set starts at 0xA1A2.
  EXPECT_EQ(special(0).back(), enc(0x2121));
  EXPECT_EQ(special(6).front(), enc(0x2500));
  EXPECT_EQ(special(7).back(), enc(0x33C6));
}

}  // namespace
}  // namespace mrv_ko
