// TrueType outline reader: small fonts built here, one per edge case.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "print/common/sink.h"
#include "print/tests/test_util.h"
#include "print/tolgrin/ttf_outline.h"

using namespace tolgrin;

namespace {

// Builds small TrueType fonts in memory, loads them from scratch files and checks load statuses,
// character lookups and drawn outlines. The glyph and cmap builders return raw table bodies, a
// FontSpec collects them, and buildFont wraps them in a table directory. The fixture writes the
// result to disk and hands it to TrueTypeOutlines, and draw returns the operators written for one
// glyph. A glyph's index is its position in FontSpec::glyphs, which composite records and cmap
// entries rely on.
void be16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v >> 8));
  s.push_back(static_cast<char>(v));
}
void be32(std::string& s, uint32_t v) {
  be16(s, v >> 16);
  be16(s, v & 0xFFFF);
}

// Coordinates are absolute font units; simpleGlyph turns them into the differences the format
// stores.
struct P {
  int x, y;
  bool on;
};

// A simple glyph with 16-bit coordinates and no repeated flags.
std::string simpleGlyph(const std::vector<std::vector<P>>& contours) {
  std::string g;
  be16(g, static_cast<uint32_t>(contours.size()));
  for (int i = 0; i < 4; ++i) be16(g, 0);  // box, not used
  // The format stores the index of each contour's last point, counted through the whole glyph.
  // Starting at -1 gives 3 and 7 for two contours of four points.
  int end = -1;
  for (const auto& c : contours) be16(g, static_cast<uint32_t>(end += static_cast<int>(c.size())));
  be16(g, 0);  // no instructions
  std::string xs, ys;
  // The previous point carries over from one contour to the next. After kSquare, which ends at
  // (100, 0), a contour starting at (200, 200) is stored as a step of (100, 200).
  int lastX = 0, lastY = 0;
  for (const auto& c : contours) {
    // Bit 0 marks an on-curve point. The short and same-coordinate bits stay clear, so each
    // coordinate takes two bytes.
    for (const P& p : c) g.push_back(p.on ? 1 : 0);
  }
  for (const auto& c : contours) {
    for (const P& p : c) {
      // The mask keeps the two's complement form of a negative step: -100 is stored as 0xFF9C.
      be16(xs, static_cast<uint32_t>(p.x - lastX) & 0xFFFF);
      be16(ys, static_cast<uint32_t>(p.y - lastY) & 0xFFFF);
      lastX = p.x;
      lastY = p.y;
    }
  }
  // All flags come first, then all x steps, then all y steps.
  return g + xs + ys;
}

// Resulting glyphs: 0x41 to 0x43 give 1 to 3, and 0x100 to 0x102 give 4, 0 and 5.
std::string cmapFormat4(const std::map<uint32_t, uint32_t>& direct) {
  // Segment 0: 0x41-0x43 by delta; segment 1: 0x100-0x102 through the glyph
  // array [4, 0, 5]; the closing 0xFFFF segment.
  (void)direct;
  std::string s;
  const int segs = 3;
  be16(s, 4);
  be16(s, 0);  // length, patched below
  be16(s, 0);
  be16(s, segs * 2);
  // The binary search fields for three segments: twice the largest power of two not above 3 is 4,
  // its exponent is 1, and 6 - 4 leaves 2.
  be16(s, 4);
  be16(s, 1);
  be16(s, 2);
  for (uint32_t e : {0x43u, 0x102u, 0xFFFFu}) be16(s, e);
  // The format wants a zero word between the end codes and the start codes.
  be16(s, 0);
  for (uint32_t st : {0x41u, 0x100u, 0xFFFFu}) be16(s, st);
  // Deltas are added modulo 65536: 0x41 + 0xFFC0 is 0x10001, which leaves glyph 1. In the closing
  // segment 0xFFFF + 1 wraps to glyph 0.
  for (uint32_t d : {static_cast<uint32_t>(-0x40) & 0xFFFF, 0u, 1u}) be16(s, d);
  // idRangeOffset of segment 1 points 4 bytes on, past segment 2's entry.
  for (uint32_t r : {0u, 4u, 0u}) be16(s, r);
  for (uint32_t g : {4u, 0u, 5u}) be16(s, g);
  // The length covers the whole subtable, here 46 bytes, so it can be set only once the glyph
  // array is in place.
  s[2] = static_cast<char>(s.size() >> 8);
  s[3] = static_cast<char>(s.size());
  return s;
}

std::string cmapFormat2() {
  std::string s;
  be16(s, 2);
  // 6 bytes of header, 256 two-byte keys, two sub-headers of 8 bytes and five glyph numbers: 544
  // in all.
  be16(s, 6 + 512 + 16 + 10);
  be16(s, 0);
  // A key is the sub-header's number times 8. Key 8 makes 0x81 a lead byte, and key 0 marks a
  // single-byte code.
  for (int high = 0; high < 256; ++high) be16(s, high == 0x81 ? 8 : 0);
  // Sub-header 0: single bytes 0x41-0x43; sub-header 1: 0x81 0x40-0x41.
  be16(s, 0x41);
  be16(s, 3);
  be16(s, 0);
  // The offset counts from its own position: 2 bytes for itself and 8 for the next sub-header lead
  // to the first glyph number.
  be16(s, 10);
  be16(s, 0x40);
  be16(s, 2);
  be16(s, 0);
  // Again from its own position: 2 bytes for itself and 6 for the three single-byte glyphs lead to
  // glyph 4.
  be16(s, 8);
  for (uint32_t g : {1u, 2u, 3u, 4u, 5u}) be16(s, g);
  return s;
}

// The defaults describe a font that loads; a test switches off one table or changes one tag to
// provoke one particular status.
struct FontSpec {
  std::vector<std::pair<int, std::string>> cmaps;  // (platform, subtable)
  std::vector<std::string> glyphs;
  bool collection = false;
  bool withCmap = true;
  bool withLoca = true;
};

// The map sorts the tables by tag, the order the table directory requires.
std::string buildFont(const FontSpec& spec) {
  std::map<std::string, std::string> tables;
  if (spec.withCmap) {
    std::string cmap;
    be16(cmap, 0);
    be16(cmap, static_cast<uint32_t>(spec.cmaps.size()));
    // Subtable offsets count from the start of the cmap table: 4 bytes of header and 8 for each
    // record, so with two records the first body is at 20.
    uint32_t offset = 4 + 8 * static_cast<uint32_t>(spec.cmaps.size());
    std::string bodies;
    for (const auto& [platform, sub] : spec.cmaps) {
      be16(cmap, static_cast<uint32_t>(platform));
      be16(cmap, 1);
      be32(cmap, offset + static_cast<uint32_t>(bodies.size()));
      bodies += sub;
    }
    tables["cmap"] = cmap + bodies;
  }
  std::string head(54, '\0');
  head[40] = 0x03;  // xMax 1000
  head[41] = static_cast<char>(0xE8);
  head[42] = 0x03;  // yMax 1000
  head[43] = static_cast<char>(0xE8);
  // This must match the be32 entries of loca below; short locations would be 16-bit halves of the
  // offsets.
  head[51] = 1;  // long locations
  tables["head"] = head;
  std::string maxp;
  // Version 0.5 of this table holds nothing but the glyph count.
  be32(maxp, 0x00005000);
  be16(maxp, static_cast<uint32_t>(spec.glyphs.size()));
  tables["maxp"] = maxp;
  std::string glyf, loca;
  for (const std::string& g : spec.glyphs) {
    // A glyph's length is the next entry minus its own, so an empty string gives two equal
    // entries, an empty glyph.
    be32(loca, static_cast<uint32_t>(glyf.size()));
    glyf += g;
  }
  // One entry more than there are glyphs, to close the last one.
  be32(loca, static_cast<uint32_t>(glyf.size()));
  tables["glyf"] = glyf;
  if (spec.withLoca) tables["loca"] = loca;

  std::string font;
  if (spec.collection) {
    // Only the tag changes and the rest stays a plain font, so a refusal comes from these four
    // bytes.
    font = "ttcf";
  } else {
    be32(font, 0x00010000);
  }
  be16(font, static_cast<uint32_t>(tables.size()));
  be16(font, 0);
  be16(font, 0);
  be16(font, 0);
  // Table offsets count from the start of the file: 12 bytes of header and 16 for each table, so
  // 92 with all five.
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  std::string data;
  for (const auto& [tag, body] : tables) {
    font += tag;
    be32(font, 0);
    be32(font, offset + static_cast<uint32_t>(data.size()));
    // The recorded length leaves out the padding that follows the table and keeps the next one on
    // a multiple of four.
    be32(font, static_cast<uint32_t>(body.size()));
    data += body;
    while (data.size() % 4) data.push_back('\0');
  }
  return font + data;
}

const std::vector<P> kSquare = {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}};

// A contour count of -1, written as 0xFFFF, marks the glyph as composite.
std::string composite(const std::vector<std::string>& records) {
  std::string g;
  be16(g, 0xFFFF);
  for (int i = 0; i < 4; ++i) be16(g, 0);
  for (const std::string& r : records) g += r;
  return g;
}

// Bit 0x1 is always set because the arguments are written as 16-bit words. The caller has to set
// 0x20 on each record but the last, and 0x8 or 0x80 to match one or four scale values.
std::string component(uint32_t flags, uint32_t glyph, int a1, int a2, std::vector<uint32_t> scale = {}) {
  std::string r;
  be16(r, flags | 0x1);
  be16(r, glyph);
  be16(r, static_cast<uint32_t>(a1) & 0xFFFF);
  be16(r, static_cast<uint32_t>(a2) & 0xFFFF);
  for (uint32_t s : scale) be16(r, s);
  return r;
}

class TtfTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = printtest::scratchDir("ttf"); }
  void TearDown() override { printtest::removeDir(dir); }
  int load(const FontSpec& spec, TrueTypeOutlines* font) {
    const std::string path = dir + "/font" + std::to_string(counter++) + ".ttf";
    printtest::writeFile(path, buildFont(spec));
    return font->LoadSrcTTFFileInit(path.c_str());
  }
  // The fonts' box is 1000 units wide and high, so drawing at 1000 by 1000 from the origin gives
  // the font's own coordinates.
  std::string draw(const FontSpec& spec, uint32_t glyph, bool* ok = nullptr) {
    TrueTypeOutlines font;
    EXPECT_EQ(load(spec, &font), kLoaded);
    pfont::StringSink out;
    const bool drawn = font.DrawGlyphOutline(glyph, 0, 0, 1000, 1000, out);
    if (ok) *ok = drawn;
    return out.text;
  }
  std::string dir;
  int counter = 0;
};

FontSpec withGlyphs(std::vector<std::string> glyphs) {
  FontSpec s;
  s.cmaps = {{3, cmapFormat4({})}};
  s.glyphs = std::move(glyphs);
  return s;
}

TEST_F(TtfTest, LoadStatuses) {
  TrueTypeOutlines missing;
  EXPECT_EQ(missing.LoadSrcTTFFileInit((dir + "/none.ttf").c_str()), kCannotOpen);
  alarm(10);
  for (const std::string& path : printtest::nonRegularFiles(dir, ".ttf")) {
    TrueTypeOutlines special;
    EXPECT_EQ(special.LoadSrcTTFFileInit(path.c_str()), kCannotOpen) << path;
  }
  alarm(0);
  struct Case {
    const char* name;
    FontSpec spec;
    int status;
  };
  // One empty glyph is enough for a font to load, as the last case shows, so each failing case
  // differs from a good font in one point.
  FontSpec noCmap = withGlyphs({""});
  noCmap.withCmap = false;
  FontSpec noLoca = withGlyphs({""});
  noLoca.withLoca = false;
  FontSpec collection = withGlyphs({""});
  collection.collection = true;
  FontSpec otherPlatform = withGlyphs({""});
  otherPlatform.cmaps = {{1, cmapFormat4({})}};
  const Case cases[] = {{"no cmap", noCmap, kNoCmap},
                        {"no loca", noLoca, kNoLocations},
                        {"collection", collection, kNoOffsetTable},
                        {"no platform-3 subtable", otherPlatform, kNoCmap},
                        {"good", withGlyphs({""}), kLoaded}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrueTypeOutlines font;
    EXPECT_EQ(load(c.spec, &font), c.status);
  }
}

TEST_F(TtfTest, CmapLookups) {
  struct Case {
    uint32_t code;
    bool mapped;
    uint32_t glyph;
  };
  // The first segment whose end is not below the code decides: 0x40 falls to segment 0 and 0xFF to
  // segment 1, though both lie before its start. A zero in the glyph array, as for 0x101, still
  // counts as mapped.
  const Case format4[] = {
      {0x41, true, 1}, {0x43, true, 3}, {0x40, true, 0},  // below start, no range offset: glyph 0
      {0x100, true, 4}, {0x101, true, 0}, {0x102, true, 5},
      {0xFF, false, 0},  // below start with a range offset: not mapped
  };
  FontSpec both = withGlyphs({"", "", "", "", "", ""});
  // The format 4 subtable has to win although format 2 comes first.
  both.cmaps = {{3, cmapFormat2()}, {3, cmapFormat4({})}};
  for (const FontSpec& spec : {withGlyphs({"", "", "", "", "", ""}), both}) {
    TrueTypeOutlines font;
    ASSERT_EQ(load(spec, &font), kLoaded);
    for (const Case& c : format4) {
      // No table here holds 99, so a lookup that leaves the result untouched is noticed.
      uint32_t glyph = 99;
      EXPECT_EQ(font.GetIndexFromWordCode(c.code, &glyph), c.mapped) << std::hex << c.code;
      if (c.mapped) {
        EXPECT_EQ(glyph, c.glyph) << std::hex << c.code;
      }
    }
  }
  FontSpec format2 = withGlyphs({"", "", "", "", "", ""});
  format2.cmaps = {{3, cmapFormat2()}};
  TrueTypeOutlines font;
  ASSERT_EQ(load(format2, &font), kLoaded);
  // Codes past a sub-header's count are mapped to glyph 0: 0x44 - 0x41 is 3, and only entries 0 to
  // 2 exist. 0x8140 uses sub-header 1, where 0x40 - 0x40 picks its first glyph.
  const Case f2[] = {{0x41, true, 1}, {0x43, true, 3}, {0x44, true, 0}, {0x8140, true, 4}, {0x8141, true, 5}, {0x8142, true, 0}};
  for (const Case& c : f2) {
    uint32_t glyph = 99;
    EXPECT_EQ(font.GetIndexFromWordCode(c.code, &glyph), c.mapped) << std::hex << c.code;
    EXPECT_EQ(glyph, c.glyph) << std::hex << c.code;
  }
}

TEST_F(TtfTest, OutlineOperators) {
  struct Case {
    const char* name;
    std::vector<std::vector<P>> contours;
    std::string expected;
  };
  // Each quadratic curve is written as a cubic whose control points lie two thirds of the way from
  // an end point to the off-curve point. From (0, 0) by (100, 0) to the midpoint (100, 50) that
  // gives (67, 0) and (100, 17). A straight closing side is not written, but a closing curve is.
  const Case cases[] = {
      {"on-curve only", {kSquare}, "0 0 M 0 100 L 100 100 L 100 0 L "},
      {"two off-curve points join at their midpoint",
       {{{0, 0, true}, {100, 0, false}, {100, 100, false}, {0, 100, true}}},
       "0 0 M 67 0 100 17 100 50 C 100 83 67 100 0 100 C "},
      {"curve closing on the first point",
       {{{0, 0, true}, {0, 100, true}, {100, 100, false}}},
       "0 0 M 0 100 L 67 100 67 67 0 0 C "},
      {"two contours", {kSquare, {{200, 200, true}, {300, 200, true}, {300, 300, true}}},
       "0 0 M 0 100 L 100 100 L 100 0 L 200 200 M 300 200 L 300 300 L "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(draw(withGlyphs({simpleGlyph(c.contours)}), 0), c.expected);
  }
}

TEST_F(TtfTest, CompositeGlyphs) {
  const std::string square = simpleGlyph({kSquare});
  // Both points have y = 0, so any height in the 2 x 2 case must come from x through scale01; with
  // scale01 and scale10 swapped both points would land on 0 0.
  const std::string line = simpleGlyph({{{100, 0, true}, {200, 0, true}}});
  struct Case {
    const char* name;
    std::vector<std::string> glyphs;
    std::string expected;
  };
  const Case cases[] = {
      {"offsets shift each component",
       {square, composite({component(0x20 | 0x2, 0, 10, 20), component(0x2, 0, -5, 0)})},
       // -5 is written as -4: coordinates are v + 0.5 truncated toward zero.
       "10 20 M 10 120 L 110 120 L 110 20 L -4 0 M -4 100 L 95 100 L 95 0 L "},
      {"arguments without 0x2 are ignored", {square, composite({component(0, 0, 10, 20)})},
       "0 0 M 0 100 L 100 100 L 100 0 L "},
      {"one scale", {square, composite({component(0x8, 0, 0, 0, {0x2000})})},
       "0 0 M 0 50 L 50 50 L 50 0 L "},
      // xscale 0, scale01 1, scale10 0, yscale 1: x' = 0, y' = x + y.
      {"2 x 2 transform", {line, composite({component(0x80, 0, 0, 0, {0, 0x4000, 0, 0x4000})})},
       "0 100 M 0 200 L "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(draw(withGlyphs(c.glyphs), 1), c.expected);
  }
}

TEST_F(TtfTest, DamagedGlyphsAreRefused) {
  const std::string square = simpleGlyph({kSquare});
  std::string twoContoursFalling = simpleGlyph({kSquare, kSquare});
  // Ten bytes of header and the first contour's end come before the second end at bytes 12 and 13.
  twoContoursFalling[12] = 0;
  twoContoursFalling[13] = 1;  // second end 1 < first end 3
  std::string repeatBeyond = square;
  // With one contour the flags begin at byte 14, after the header, one contour end and the
  // instruction length.
  repeatBeyond[14] = 0x9;        // first flag: on-curve, repeated
  repeatBeyond.insert(15, 1, 9);  // nine more copies for four points
  std::string tooMany;
  be16(tooMany, 1);
  for (int i = 0; i < 4; ++i) be16(tooMany, 0);
  be16(tooMany, 1800);  // 1801 points
  be16(tooMany, 0);
  // It is glyph 2 in its case and names glyph 2 as its component, so without the refusal the
  // reader would call itself without end.
  const std::string nested = composite({component(0, 2, 0, 0)});
  struct Case {
    const char* name;
    std::vector<std::string> glyphs;
    uint32_t glyph;
  };
  const Case cases[] = {
      {"glyph beyond numGlyphs", {square}, 1},
      {"empty glyph", {square, ""}, 1},
      {"contour ends not rising", {twoContoursFalling}, 0},
      {"repeat count beyond the points", {repeatBeyond}, 0},
      {"more than 1800 points", {tooMany}, 0},
      {"truncated glyph", {square.substr(0, square.size() - 3)}, 0},
      {"nested composite", {square, composite({component(0, 1, 0, 0)}), nested}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as true, so the case passes only if drawing reports a failure.
    bool ok = true;
    draw(withGlyphs(c.glyphs), c.glyph, &ok);
    EXPECT_FALSE(ok);
  }
  TrueTypeOutlines font;
  ASSERT_EQ(load(withGlyphs({square}), &font), kLoaded);
  pfont::StringSink out;
  // The glyph is intact here; the width of 10001 alone gets it refused, before anything is
  // written.
  EXPECT_FALSE(font.DrawGlyphOutline(0, 0, 0, 10001, 100, out));
  EXPECT_EQ(out.text, "");
}

TEST(TtfArithmetic, RoundingAndF2Dot14) {
  // Half is added and the sum is cut toward zero: -0.7 becomes -0.2 and then 0, -1.6 becomes -1.1
  // and then -1.
  EXPECT_EQ(tolgrin::round_half_up(-0.7f), 0);
  EXPECT_EQ(tolgrin::round_half_up(-1.6f), -1);
  EXPECT_EQ(tolgrin::round_half_up(2.5f), 3);
  // The value is a signed 16-bit number divided by 16384: 0xE000 is -8192, which gives -0.5.
  EXPECT_FLOAT_EQ(CalcF2Dot14(0x4000), 1.0f);
  EXPECT_FLOAT_EQ(CalcF2Dot14(0x2000), 0.5f);
  EXPECT_FLOAT_EQ(CalcF2Dot14(0xC000), -1.0f);
  EXPECT_FLOAT_EQ(CalcF2Dot14(0x8000), -2.0f);
  EXPECT_FLOAT_EQ(CalcF2Dot14(0xE000), -0.5f);
}

}  // namespace
