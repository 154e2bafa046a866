// Glyph lookup in cmap subtables built by hand, the Microsoft subtable
// choice, conversion through translation tables, and damaged subtables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tessel/truetype/cmap.h"
#include "tessel/truetype/tests/fontbuilder.h"
#include "tessel/xman/xlat.h"

using namespace tessel;
using fixture::Bytes;

namespace {

ByteView view(const std::string& s) {
  return ByteView(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

struct Segment {
  unsigned start, end, delta, rangeOffset;
};

// A format 4 subtable; glyphIds follow the idRangeOffset array.
std::string format4(const std::vector<Segment>& segs, const std::vector<unsigned>& glyphIds = {}) {
  Bytes b;
  const unsigned n = static_cast<unsigned>(segs.size());
  b.u16(4).u16(16 + 8 * n + 2 * static_cast<unsigned>(glyphIds.size())).u16(0).u16(2 * n);
  b.u16(0).u16(0).u16(0);
  for (const Segment& s : segs) b.u16(s.end);
  b.u16(0);
  for (const Segment& s : segs) b.u16(s.start);
  for (const Segment& s : segs) b.u16(s.delta);
  for (const Segment& s : segs) b.u16(s.rangeOffset);
  for (unsigned g : glyphIds) b.u16(g);
  return b.data;
}

// A 'cmap' table of (platform, encoding, subtable) entries.
std::string cmapOf(const std::vector<std::tuple<int, int, std::string>>& subtables) {
  Bytes b;
  b.u16(0).u16(static_cast<unsigned>(subtables.size()));
  std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(subtables.size());
  for (const auto& [p, e, t] : subtables) {
    b.u16(p).u16(e).u32(offset);
    offset += static_cast<std::uint32_t>(t.size());
  }
  for (const auto& entry : subtables) b.raw(std::get<2>(entry));
  return b.data;
}

const char* tableDir() {
  const char* d = std::getenv("XLT_TABLE_DIR");
  return d ? d : KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables";
}

TEST(CmapTest, Format4Lookups) {
  // Segment 0x20-0x22 through the glyph array (delta 5), 0x41-0x5A by
  // delta, and the closing 0xFFFF segment.
  const unsigned segs = 3;
  const std::string t = format4({{0x20, 0x22, 5, 2 * segs}, {0x41, 0x5A, 0xFFE3, 0}, {0xFFFF, 0xFFFF, 1, 0}},
                                {10, 0, 12});
  struct Case {
    unsigned code, glyph;
  } cases[] = {{0x1F, 0}, {0x20, 15}, {0x21, 0}, {0x22, 17}, {0x23, 0}, {0x41, 0x41 - 29},
               {0x5A, 0x5A - 29}, {0x5B, 0}, {0xFFFE, 0}, {0xFFFF, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(getGlyph(view(t), static_cast<unsigned short>(c.code)), c.glyph) << std::hex << c.code;
  EXPECT_EQ(getGlyph(view(format4({{0xFFFF, 0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, 0, 0}})), 0xFFFF), 0xFFFF);
}

TEST(CmapTest, Formats0_2_6) {
  Bytes f0;
  f0.u16(0).u16(262).u16(0);
  for (int i = 0; i < 256; ++i) f0.u8(i == 0x41 ? 36 : 0);
  EXPECT_EQ(getGlyph(view(f0.data), 0x41), 36);
  EXPECT_EQ(getGlyph(view(f0.data), 0x141), 0);

  // Sub-header 0 for single bytes 0x20-0x7E, sub-header 1 for lead 0x81.
  Bytes f2;
  f2.u16(2).u16(0).u16(0);
  for (int hi = 0; hi < 256; ++hi) f2.u16(hi == 0x81 ? 8 : 0);
  f2.u16(0x20).u16(0x5F).u16(0).u16(2 + 8);  // to the first glyph id below
  f2.u16(0x40).u16(2).u16(100).u16(2 + 2 * 0x5F);      // after the 0x5F single-byte ids
  for (unsigned c = 0x20; c < 0x7F; ++c) f2.u16(c == 0x41 ? 7 : 0);
  f2.u16(1).u16(0);
  EXPECT_EQ(getGlyph(view(f2.data), 0x0041), 7);
  EXPECT_EQ(getGlyph(view(f2.data), 0x0042), 0);
  EXPECT_EQ(getGlyph(view(f2.data), 0x8140), 101);
  EXPECT_EQ(getGlyph(view(f2.data), 0x8141), 0);  // stored 0 stays 0
  EXPECT_EQ(getGlyph(view(f2.data), 0x8142), 0);  // past entryCount
  EXPECT_EQ(getGlyph(view(f2.data), 0x8241), 0);  // lead 0x82 starts no two-byte code

  Bytes f6;
  f6.u16(6).u16(14).u16(0).u16(0x30).u16(2).u16(3).u16(4);
  EXPECT_EQ(getGlyph(view(f6.data), 0x2F), 0);
  EXPECT_EQ(getGlyph(view(f6.data), 0x31), 4);
  EXPECT_EQ(getGlyph(view(f6.data), 0x32), 0);
  EXPECT_EQ(getGlyph(view(Bytes().u16(12).u16(0).data), 0x41), 0);
}

TEST(CmapTest, SubtableChoice) {
  const std::string unicode = format4({{0x41, 0x41, 0xFFFF, 0}, {0xFFFF, 0xFFFF, 1, 0}});
  // Big5 0xA440 and EUC-CN 0xD2BB are both U+4E00.
  const std::string big5 = format4({{0xA440, 0xA440, 0x10000 - 0xA440 + 9, 0}, {0xFFFF, 0xFFFF, 1, 0}});
  const std::string prc = format4({{0xD2BB, 0xD2BB, 0x10000 - 0xD2BB + 8, 0}, {0xFFFF, 0xFFFF, 1, 0}});
  XlatManager manager(tableDir());

  EXPECT_EQ(getGlyphIndexArray(view(cmapOf({{3, 0, unicode}})), &manager), nullptr);
  GlyphArray both = getGlyphIndexArray(view(cmapOf({{3, 2, big5}, {3, 1, unicode}})), nullptr);
  ASSERT_NE(both, nullptr);  // Unicode wins, so no manager is needed
  EXPECT_EQ(both[0x41], 0x40);
  GlyphArray b5 = getGlyphIndexArray(view(cmapOf({{1, 0, unicode}, {3, 4, big5}})), &manager);
  ASSERT_NE(b5, nullptr);
  EXPECT_EQ(b5[0x4E00], 9);
  EXPECT_EQ(b5[0x1234], 0);
  GlyphArray gb = getGlyphIndexArray(view(cmapOf({{3, 3, prc}})), &manager);
  ASSERT_NE(gb, nullptr);
  EXPECT_EQ(gb[0x4E00], 8);
  EXPECT_EQ(getGlyphIndexArray(view(cmapOf({{3, 3, prc}})), nullptr), nullptr);
  XlatManager empty(nullptr);
  EXPECT_EQ(getGlyphIndexArray(view(cmapOf({{3, 3, prc}})), &empty), nullptr);
}

TEST(CmapTest, ManyCodesToOneCharacterKeepTheFoundGlyph) {
  char tmpl[] = "/tmp/cmap_testXXXXXX";
  const std::string dir = mkdtemp(tmpl);
  {
    list<IDRecord> ids(1);
    // Codes 0x41 and 0x8260 both mean U+0041; the font only has 0x41.
    const std::uint16_t table[] = {3, 0, 2, 0, 0x41, 0x8260, 0x41, 0x41, 0, 0, 0, 0, 0, 0, 0, 0};
    XTableWriter w{filename((dir + "/t").c_str())};
    w.writeHeader(kEncShiftJIS, kEncUnicode);
    w.writeStringTable(&ids);
    w.writeTable(reinterpret_cast<const unsigned char*>(table), sizeof table);
    w.close();
  }
  XlatManager manager(dir.c_str());
  const std::string sub = format4({{0x41, 0x41, 0xFFFF - 0x41 + 7, 0}, {0xFFFF, 0xFFFF, 1, 0}});
  GlyphArray a = UnrollAndConvert(&manager, view(sub), kEncShiftJIS);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0x41], 6);
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(CmapTest, DamagedSubtables) {
  const std::string good = format4({{0x41, 0x41, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}});
  std::string pastEnd = cmapOf({{3, 1, good}});
  pastEnd[4 + 4 + 1] = 0x70;  // subtable offset far beyond the table
  EXPECT_EQ(getGlyphIndexArray(view(pastEnd), nullptr), nullptr);
  std::string hugeSegCount = good;
  hugeSegCount[6] = 0x7F;
  EXPECT_EQ(getGlyphIndexArray(view(cmapOf({{3, 1, hugeSegCount}})), nullptr), nullptr);
  EXPECT_EQ(getGlyphIndexArray(view(cmapOf({{3, 1, "\0\4"}})), nullptr), nullptr);
  // Record count larger than the records present: the missing ones are skipped.
  std::string truncatedRecords = cmapOf({{3, 1, good}});
  truncatedRecords[3] = 50;
  EXPECT_NE(getGlyphIndexArray(view(truncatedRecords), nullptr), nullptr);
  // A range offset pointing beyond the table reads as glyph 0.
  const std::string wild = format4({{0x20, 0x7E, 0, 0x7FF0}, {0xFFFF, 0xFFFF, 1, 0}});
  GlyphArray a = Unroll(view(wild));
  ASSERT_NE(a, nullptr);
  for (unsigned c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(a[c], 0);
}

}  // namespace
