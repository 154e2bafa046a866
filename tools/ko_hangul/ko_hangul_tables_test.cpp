// Checks the KS X 1001 hangul group tables against glibc's converter in the
// other direction (Unicode to EUC-KR), for all 11,172 modern syllables.
#include <gtest/gtest.h>
#include <iconv.h>

#include <bitset>
#include <cstdint>

#include "tools/ko_hangul/ko_hangul_tables.h"

namespace {

// The EUC-KR code of one syllable according to glibc, or 0.
unsigned encode(iconv_t cd, char32_t c) {
  unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                         static_cast<unsigned char>(c >> 16), 0};
  unsigned char out[4];
  char* inp = reinterpret_cast<char*>(in);
  size_t inleft = sizeof in;
  char* outp = reinterpret_cast<char*>(out);
  size_t outleft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) return 0;
  if (sizeof out - outleft != 2) return 0;
  return out[0] << 8 | out[1];
}

// Steps a Wansung code forward by n cells of its 94-cell rows.
unsigned advance(unsigned code, unsigned n) {
  unsigned cell = ((code >> 8) - 0xA1) * 94 + ((code & 0xFF) - 0xA1) + n;
  return (cell / 94 + 0xA1) << 8 | (cell % 94 + 0xA1);
}

TEST(KoHangulTables, AgreeWithGlibcForEverySyllable) {
  iconv_t cd = iconv_open("EUC-KR", "UCS-4LE");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int present = 0;
  for (unsigned index = 0; index < 11172; ++index) {
    unsigned group = index / 28, final = index % 28;
    unsigned expected = encode(cd, 0xAC00 + index);
    bool in_table = cmp_bitmap[group] >> (final + 1) & 1;
    ASSERT_EQ(in_table, expected != 0) << "syllable U+" << std::hex << 0xAC00 + index;
    if (!in_table) continue;
    ++present;
    unsigned below = std::bitset<32>(cmp_bitmap[group] & ((2u << final) - 1)).count();
    EXPECT_EQ(advance(cmp_srchtbl[group], below), expected) << "syllable U+" << std::hex
                                                            << 0xAC00 + index;
  }
  iconv_close(cd);
  EXPECT_EQ(present, 2350);
}

TEST(KoHangulTables, EmptyGroupsAndBitZero) {
  EXPECT_EQ(cmp_srchtbl[0], 0xB0A1);  // 가
  for (unsigned g = 0; g < KO_HANGUL_GROUPS; ++g) {
    EXPECT_EQ(cmp_bitmap[g] & 1u, 0u);
    EXPECT_EQ(cmp_srchtbl[g] == 0, cmp_bitmap[g] == 0) << "group " << g;
  }
}

}  // namespace
