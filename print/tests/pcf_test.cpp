// PCF glyph reader: fonts made by bdftopcf in every bitmap format, hand-built
// fonts for full metrics and damaged tables, the per-filter policies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "print/common/pcf.h"
#include "print/tests/test_util.h"

using namespace pfont;
using Glyph = std::array<unsigned char, kGlyphBytes>;

namespace {

// A recognisable glyph per seed: no two rows or columns alike.
Glyph patternGlyph(int seed) {
  // The glyph starts all zero, so the loop only has to set dots and leaves the others white.
  Glyph g{};
  for (int y = 0; y < kGlyphSize; ++y) {
    for (int x = 0; x < kGlyphSize; ++x) {
      // Three shapes overlap: slanted stripes repeating every 7, the main diagonal for even seeds,
      // and one solid row at seed % 24. With seed 1 the dot x=2, y=0 is set because 6 + 0 + 1 = 7,
      // and row 1 is solid.
      if (((x * 3 + y * 5 + seed) % 7 == 0) || (x == y && seed % 2 == 0) || (y == seed % 24)) {
        // A row takes three bytes with its leftmost dot in the high bit. The dot x=10, y=2 lands
        // in byte 2 * 3 + 1 = 7 under the mask 0x80 >> 2 = 0x20.
        g[y * 3 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
  }
  return g;
}

std::string hexRow(const Glyph& g, int y) {
  // Six hex digits and the terminating null need seven bytes.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", g[y * 3], g[y * 3 + 1], g[y * 3 + 2]);
  return buf;
}

// The code serves twice: bdf() writes it as the ENCODING value, and the tests split it into the
// two code bytes they ask the reader for.
struct BdfGlyph {
  int code;
  Glyph bits;
};

// A 24-dot BDF font of full-cell glyphs.
std::string bdf(const std::vector<BdfGlyph>& glyphs) {
  // The box of 24 rows starting 2 below the baseline spans exactly FONT_ASCENT 22 plus
  // FONT_DESCENT 2. A glyph therefore fills its cell, and the bits read back must equal the bits
  // written, without any shift.
  std::string s =
      "STARTFONT 2.1\nFONT -test-fixture-medium-r-normal--24-240-75-75-c-240-iso10646-1\n"
      "SIZE 24 75 75\nFONTBOUNDINGBOX 24 24 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 22\n"
      "FONT_DESCENT 2\nENDPROPERTIES\nCHARS " +
      std::to_string(glyphs.size()) + "\n";
  for (const BdfGlyph& g : glyphs) {
    // BDF encodings are decimal, so 0x2121 is written as 8481.
    s += "STARTCHAR c" + std::to_string(g.code) + "\nENCODING " + std::to_string(g.code) +
         "\nSWIDTH 1000 0\nDWIDTH 24 0\nBBX 24 24 0 -2\nBITMAP\n";
    for (int y = 0; y < 24; ++y) s += hexRow(g.bits, y) + "\n";
    s += "ENDCHAR\n";
  }
  return s + "ENDFONT\n";
}

// Little builder of PCF files for cases bdftopcf does not make.
class PcfBuilder {
 public:
  // Selects the layout build() writes: a 32-bit count with six 16-bit values per glyph, or a
  // 16-bit count with five biased bytes per glyph.
  bool fullMetrics = true;
  uint32_t metricsFormat = 0xE;    // big-endian, MSB first, pad 4
  // Only the declared format changes with this field. build() lays the rows out in the same way
  // whatever the value, MSB first and padded to 4 bytes.
  uint32_t bitmapsFormat = 0xE;
  int lastWidth = 24;              // character width of the last metric
  int ascent = 22, descent = 2;    // every glyph's box
  std::vector<std::pair<std::string, int32_t>> properties;  // integer ones, first table when any
  // An extra entry continues the 96-byte step, so the first one points just past the bitmap data.
  int extraBitmapCount = 0;        // bitmap count beyond the metrics count
  // The default equals no glyph index, so no offset is broken unless a test picks one.
  uint32_t brokenOffsetGlyph = ~0u;
  std::vector<Glyph> glyphs;
  // One row of 0x7E - 0x21 + 1 = 94 columns. The cells vector must match this range, because
  // build() writes it as it stands without checking its length.
  int firstColumn = 0x21, lastColumn = 0x7E, firstRow = 0x21, lastRow = 0x21;
  std::vector<uint16_t> cells;  // glyph number per cell

  // Each table is built as its own string first, because the directory that precedes the data
  // needs their sizes and offsets.
  std::string build() const {
    std::string metrics, bitmaps, encodings;
    // The format word at the head of a PCF table is little-endian even when it declares the rest
    // of the table big-endian.
    le32(metrics, fullMetrics ? metricsFormat : (0x100 | metricsFormat));
    const size_t n = glyphs.size();
    if (fullMetrics) {
      be32(metrics, static_cast<uint32_t>(n));
    } else {
      be16(metrics, static_cast<uint16_t>(n));
    }
    for (size_t i = 0; i < n; ++i) {
      // Only the last glyph takes lastWidth, so a font of two glyphs can mix a width of 24 with
      // another one.
      const int width = i + 1 == n ? lastWidth : 24;
      // PCF order: left bearing, right bearing, character width, ascent, descent, attributes. The
      // box is 24 - 0 dots wide and ascent + descent dots high.
      const int values[6] = {0, 24, width, ascent, descent, 0};
      // Compressed metrics have no attributes field, so the sixth value is dropped.
      for (int k = 0; k < (fullMetrics ? 6 : 5); ++k) {
        if (fullMetrics) {
          be16(metrics, static_cast<uint16_t>(values[k]));
        } else {
          // Compressed values are bytes biased by 0x80: 24 is stored as 0x98 and 0 as 0x80.
          metrics.push_back(static_cast<char>(values[k] + 0x80));
        }
      }
    }
    le32(bitmaps, bitmapsFormat);
    be32(bitmaps, static_cast<uint32_t>(n + extraBitmapCount));
    for (size_t i = 0; i < n + extraBitmapCount; ++i) {
      // A stored glyph takes 24 rows of 4 bytes, 96 in all, so glyph 2 starts at 192. The broken
      // offset lies far beyond any block built here.
      be32(bitmaps, i == brokenOffsetGlyph ? 0x7FFFFF00u : static_cast<uint32_t>(i * 96));
    }
    const uint32_t block = static_cast<uint32_t>(n * 96);
    // The table lists a data size for each of the four possible row paddings. The rows are laid
    // out once, with padding 4, and that one size fills all four places.
    for (int pad = 0; pad < 4; ++pad) be32(bitmaps, block);
    for (const Glyph& g : glyphs) {
      for (int y = 0; y < 24; ++y) {
        bitmaps.append(reinterpret_cast<const char*>(&g[y * 3]), 3);
        // The zero byte brings the three bytes of dots up to the row padding of 4.
        bitmaps.push_back(0);
      }
    }
    le32(encodings, 0xE);
    // The fifth value is the default character of the font.
    for (int v : {firstColumn, lastColumn, firstRow, lastRow, 0}) be16(encodings, static_cast<uint16_t>(v));
    for (uint16_t c : cells) be16(encodings, c);

    std::string props;
    // Without properties the table is left out altogether, and the directory has three entries
    // instead of four.
    if (!properties.empty()) {
      std::string strings;
      le32(props, 0xE);
      be32(props, static_cast<uint32_t>(properties.size()));
      for (const auto& [name, value] : properties) {
        // The name is given as an offset into the string block, which is the block's length before
        // the name is appended. After "POINT_SIZE" and its null, the second name starts at 11.
        be32(props, static_cast<uint32_t>(strings.size()));
        props.push_back(0);  // not a string
        be32(props, static_cast<uint32_t>(value));
        strings += name + '\0';
      }
      // A property record is 9 bytes, so the bytes needed to reach a multiple of 4 depend only on
      // the count. Three records make 27 bytes and get one byte of padding.
      props.append((4 - properties.size() % 4) % 4, '\0');
      be32(props, static_cast<uint32_t>(strings.size()));
      props += strings;
    }

    // Holds pointers to the strings above, which must be complete and stay unchanged from here
    // until the loop has copied them.
    std::vector<std::pair<uint32_t, const std::string*>> tables;
    if (!props.empty()) tables.push_back({1u, &props});
    tables.insert(tables.end(), {{4u, &metrics}, {8u, &bitmaps}, {32u, &encodings}});
    std::string file;
    le32(file, 0x70636601);
    le32(file, static_cast<uint32_t>(tables.size()));
    // The data begins after 8 bytes of header and 16 per directory entry: at 56 with three tables,
    // at 72 with four.
    uint32_t offset = static_cast<uint32_t>(8 + tables.size() * 16);
    std::string data;
    for (const auto& [type, table] : tables) {
      le32(file, type);
      // The directory repeats the format word at the head of the table, so the two expressions
      // must be kept in step with the ones that began each string.
      le32(file, type == 4 ? (fullMetrics ? metricsFormat : 0x100 | metricsFormat)
                           : type == 8 ? bitmapsFormat : 0xE);
      le32(file, static_cast<uint32_t>(table->size()));
      le32(file, offset);
      offset += static_cast<uint32_t>(table->size());
      // Tables are joined without gaps, in directory order; padding added here would have to be
      // added to the running offset too.
      data += *table;
    }
    return file + data;
  }

 private:
  static void le32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  }
  static void be32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
  }
  static void be16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v));
  }
};

// Asks for one glyph and passes the reader's result out through size: 24 for a served cell, 0 for
// a refused one. The buffer starts blank, so a reader that writes nothing also yields a blank
// glyph; a test for blanks needs the size to tell the two apart.
Glyph fetch(GlyphPlanes& planes, int plane, int b0, int b1, int* size) {
  Glyph out{};
  const unsigned char code[2] = {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1)};
  *size = planes.read_font_file(plane, code, out.data());
  return out;
}

class PcfTest : public ::testing::Test {
 protected:
  // scratchDir empties a leftover directory of the same name and returns an absolute path, so
  // fixtures start from nothing.
  void SetUp() override { dir = printtest::scratchDir("pcf"); }
  void TearDown() override { printtest::removeDir(dir); }
  std::string writeCompressed(const std::string& name, const std::string& pcf) {
    const std::string plain = dir + "/" + name + ".pcf";
    printtest::writeFile(plain, pcf);
    // compress replaces the plain file with the .Z file. The -f lets it overwrite an earlier one,
    // as happens when a test reuses a name, and compress even where the result is not smaller.
    printtest::run("compress -f " + plain);
    return plain + ".Z";
  }
  std::string dir;
};

TEST_F(PcfTest, ReadsEveryBitmapFormatOfBdftopcf) {
  // The codes lie apart on purpose: 0x2321 skips row 0x22, and 0x7E7E stretches the encoding to
  // its far corner. Both make the cell index depend on the row as well as the column.
  const std::vector<BdfGlyph> glyphs = {
      {0x2121, patternGlyph(1)}, {0x2122, patternGlyph(2)}, {0x2321, patternGlyph(3)}, {0x7E7E, patternGlyph(4)}};
  printtest::writeFile(dir + "/fixture.bdf", bdf(glyphs));
  // Glyph padding 8 is left out: bdftopcf writes its rows but records padding 1.
  const char* variants[] = {"-p1 -u1 -m -M", "-p2 -u2 -m -M", "-p4 -u1 -m -M", "-p1 -u1 -l -M",
                            "-p4 -u4 -l -L", "-p4 -u2 -l -M", "-p4 -u4 -m -L", "-p2 -u1 -l -L"};
  for (const char* variant : variants) {
    SCOPED_TRACE(variant);
    const std::string pcf = dir + "/fixture.pcf";
    // The options set glyph padding (-p), scan unit (-u), bit order (-m or -l) and byte order (-M
    // or -L). The variants share one output path, so -f is needed to replace the previous .Z file.
    printtest::run(std::string("bdftopcf ") + variant + " -o " + pcf + " " + dir + "/fixture.bdf && compress -f " + pcf);
    // A new reader per variant, so a plane loaded from the previous file cannot answer for this
    // one.
    GlyphPlanes planes(PcfBuildPolicy{});
    ASSERT_TRUE(planes.setFontPath(1, (pcf + ".Z").c_str()));
    for (const BdfGlyph& g : glyphs) {
      int size = 0;
      const Glyph got = fetch(planes, 1, g.code >> 8, g.code & 0xFF, &size);
      EXPECT_EQ(size, 24);
      EXPECT_EQ(got, g.bits) << std::hex << g.code;
    }
    int size = 0;
    // 0x2123 lies inside the encoded range but has no glyph in the font, so it is served at full
    // size instead of being refused.
    EXPECT_EQ(fetch(planes, 1, 0x21, 0x23, &size), Glyph{}) << "an empty cell is blank";
    EXPECT_EQ(size, 24);
  }
}

// Small glyphs that never reach the font ascent stand on the baseline: the
// cell's top is the font's ascent (22 here), not the tallest glyph's. The
// ascent comes from the accelerators bdftopcf writes, or from the
// FONT_ASCENT property of a font without them.
TEST_F(PcfTest, GlyphsStandOnTheBaselineOfTheFontAscent) {
  // An 8 x 8 box at the origin and a 4 x 4 box 2 dots above it. The widths
  // differ, so bdftopcf keeps each glyph's own box (a font of one width
  // gets boxes of the whole cell).
  const std::string font =
      "STARTFONT 2.1\nFONT -test-small-medium-r-normal--24-240-75-75-c-240-iso10646-1\n"
      "SIZE 24 75 75\nFONTBOUNDINGBOX 24 24 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 22\n"
      "FONT_DESCENT 2\nENDPROPERTIES\nCHARS 2\n"
      "STARTCHAR box\nENCODING 8481\nSWIDTH 833 0\nDWIDTH 20 0\nBBX 8 8 0 0\nBITMAP\n"
      "FF\nFF\nFF\nFF\nFF\nFF\nFF\nFF\nENDCHAR\n"
      "STARTCHAR small\nENCODING 8482\nSWIDTH 1000 0\nDWIDTH 24 0\nBBX 4 4 1 2\nBITMAP\n"
      "F0\nF0\nF0\nF0\nENDCHAR\nENDFONT\n";
  printtest::writeFile(dir + "/small.bdf", font);
  const std::string pcf = dir + "/small.pcf";
  printtest::run("bdftopcf -o " + pcf + " " + dir + "/small.bdf && compress -f " + pcf);
  Glyph box{}, small{};
  // The box sits on the baseline, and the ascent puts 22 rows above that, so its 8 rows are 14 to
  // 21.
  for (int y = 14; y < 22; ++y) box[y * 3] = 0xFF;
  // The small box starts 2 above the baseline, so its rows are 22 - 2 - 4 = 16 to 19. Its x offset
  // of 1 shifts 0xF0 right to 0x78.
  for (int y = 16; y < 20; ++y) small[y * 3] = 0x78;
  GlyphPlanes planes(PcfBuildPolicy{});
  ASSERT_TRUE(planes.setFontPath(1, (pcf + ".Z").c_str()));
  int size = 0;
  EXPECT_EQ(fetch(planes, 1, 0x21, 0x21, &size), box);
  EXPECT_EQ(fetch(planes, 1, 0x21, 0x22, &size), small);

  // Eight rows of a glyph, 22 being the ascent: the rows 14 to 21 of the cell.
  PcfBuilder b;
  // The metrics now claim 8 rows, while build() still stores all 24. Only the first 8 may show up
  // in the cell.
  b.ascent = 8;
  b.descent = 0;
  const Glyph pattern = patternGlyph(7);
  b.glyphs = {pattern};
  b.cells.assign(94, 0);
  // FONT_ASCENT stands second, so the reader has to match it by name through a nonzero string
  // offset.
  b.properties = {{"POINT_SIZE", 240}, {"FONT_ASCENT", 22}, {"FONT_DESCENT", 2}};
  Glyph standing{};
  std::copy(pattern.begin(), pattern.begin() + 8 * 3, standing.begin() + 14 * 3);
  GlyphPlanes fromProperty(PcfBuildPolicy{});
  fromProperty.setFontPath(1, writeCompressed("property", b.build()).c_str());
  EXPECT_EQ(fetch(fromProperty, 1, 0x21, 0x21, &size), standing);
}

TEST_F(PcfTest, FullAndCompressedMetricsLoadAlike) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "compressed");
    PcfBuilder b;
    b.fullMetrics = full;
    b.glyphs = {patternGlyph(5), patternGlyph(6)};
    // 0xFFFF marks a cell without a glyph.
    b.cells.assign(94, 0xFFFF);
    // The two glyphs are assigned crosswise, first cell to glyph 1 and last cell to glyph 0. A
    // reader that took glyphs in cell order would fail here.
    b.cells[0] = 1;
    b.cells[93] = 0;
    GlyphPlanes planes(PcfBuildPolicy{});
    planes.setFontPath(1, writeCompressed(full ? "full" : "compressed", b.build()).c_str());
    int size = 0;
    EXPECT_EQ(fetch(planes, 1, 0x21, 0x21, &size), patternGlyph(6));
    EXPECT_EQ(fetch(planes, 1, 0x21, 0x7E, &size), patternGlyph(5));
    EXPECT_EQ(size, 24);
  }
}

TEST_F(PcfTest, DamagedFontsAreRefusedOrBlank) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(PcfBuilder&);
    int expectedSize;  // 0: the plane is refused
  };
  // Damage to a whole table or to the common glyph size refuses the plane, while damage confined
  // to one glyph leaves the plane in use with that cell blank. In the first case the requested
  // glyph 0 is still 24 wide; the refusal comes from glyph 1.
  const Case cases[] = {
      {"glyph size 16", [](PcfBuilder& b) { b.lastWidth = 16; }, 0},
      {"bitmap count above metrics", [](PcfBuilder& b) { b.extraBitmapCount = 1; }, 0},
      {"unknown metrics format", [](PcfBuilder& b) { b.metricsFormat = 0x200 | 0xE; }, 0},
      {"glyph number beyond metrics", [](PcfBuilder& b) { b.cells[0] = 7; }, 24},
      {"bitmap offset outside the block", [](PcfBuilder& b) { b.brokenOffsetGlyph = 0; }, 24},
      {"encoding rows reversed", [](PcfBuilder& b) { b.lastRow = 0x20; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcfBuilder b;
    b.glyphs = {patternGlyph(7), patternGlyph(8)};
    b.cells.assign(94, 0xFFFF);
    b.cells[0] = 0;
    // Runs after the sound font is set up, so a case can overwrite a cell as well as a field.
    c.damage(b);
    GlyphPlanes planes(PcfBuildPolicy{});
    planes.setFontPath(1, writeCompressed("damaged", b.build()).c_str());
    int size = -1;
    const Glyph got = fetch(planes, 1, 0x21, 0x21, &size);
    EXPECT_EQ(size, c.expectedSize);
    if (size != 0) {
      EXPECT_EQ(got, Glyph{});
    }
  }
}

TEST_F(PcfTest, TruncatedAndMissingFontsAreTriedAgain) {
  PcfBuilder b;
  b.glyphs = {patternGlyph(9)};
  b.cells.assign(94, 0);
  const std::string whole = b.build();
  // The encoding table comes last in the file, so the cut takes its final 10 bytes, the last five
  // cells. The cell requested below is intact, yet the plane must be refused.
  const std::string truncated = writeCompressed("truncated", whole.substr(0, whole.size() - 10));
  GlyphPlanes planes(PcfBuildPolicy{});
  planes.setFontPath(1, truncated.c_str());
  planes.setFontPath(2, (dir + "/absent.pcf.Z").c_str());
  int size = -1;
  // The second round shows that a failed load is not remembered as a loaded plane.
  for (int attempt = 0; attempt < 2; ++attempt) {
    fetch(planes, 1, 0x21, 0x21, &size);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(planes.loaded(1));
    fetch(planes, 2, 0x21, 0x21, &size);
    EXPECT_EQ(size, 0);
    fetch(planes, 3, 0x21, 0x21, &size);  // no path at all
    EXPECT_EQ(size, 0);
  }
  // The font repaired in place is read on the next request.
  printtest::writeFile(dir + "/truncated.pcf", whole);
  // This recreates the very path given to plane 1, so the reader needs no new setFontPath call.
  printtest::run("compress -f " + dir + "/truncated.pcf");
  EXPECT_EQ(fetch(planes, 1, 0x21, 0x21, &size), patternGlyph(9));
  // Plane numbers outside the range must be rejected before anything is written, since the output
  // pointer is null.
  EXPECT_EQ(planes.read_font_file(17, reinterpret_cast<const unsigned char*>("!!"), nullptr), 0);
  EXPECT_EQ(planes.read_font_file(-1, reinterpret_cast<const unsigned char*>("!!"), nullptr), 0);
}

TEST_F(PcfTest, PoliciesOfTheFilters) {
  PcfBuilder b;
  b.glyphs = {patternGlyph(10)};
  b.cells.assign(94, 0xFFFF);
  // Only 0x2122 has a glyph, which the masked request further down relies on.
  b.cells[1] = 0;
  const std::string font = writeCompressed("policy", b.build());

  {  // The GBK filter reports a code outside the encodings on the loading request.
    char* text = nullptr;
    size_t length = 0;
    std::FILE* messages = open_memstream(&text, &length);
    PcfBuildPolicy gbk;
    gbk.planeMask = 0xF;
    gbk.reportOutsideEncoding = true;
    GlyphPlanes planes(gbk, messages);
    planes.setFontPath(1, font.c_str());
    int size = -1;
    // Row 0x22 lies below the font's single row 0x21, so the code is outside the encodings rather
    // than in an empty cell.
    fetch(planes, 1, 0x22, 0x21, &size);
    EXPECT_EQ(size, 0);
    fetch(planes, 1, 0x22, 0x21, &size);
    EXPECT_EQ(size, 24);  // later: a blank, silently
    // The stream must be closed before text is read: open_memstream brings the pointer up to date
    // only on a flush or close. The buffer then belongs to the caller, who frees it.
    std::fclose(messages);
    // The comparison covers the whole stream, so it also proves that the second request wrote
    // nothing. The 94 is one row of 94 columns.
    EXPECT_STREQ(text, "i[7548] > nencoding[94]\n");
    std::free(text);
  }
  {  // The Epson filters name the font they cannot open and mask the code bytes.
    char* text = nullptr;
    size_t length = 0;
    std::FILE* messages = open_memstream(&text, &length);
    PcfBuildPolicy epson;
    epson.maskCodeBytes = true;
    epson.reportOpenFailure = true;
    GlyphPlanes planes(epson, messages);
    planes.setFontPath(1, font.c_str());
    planes.setFontPath(2, "/nonexistent/font.pcf.Z");
    int size = -1;
    // Clearing the top bits turns 0xA1 0xA2 into 0x21 0x22, the one cell with a glyph.
    EXPECT_EQ(fetch(planes, 1, 0xA1, 0xA2, &size), patternGlyph(10));
    fetch(planes, 2, 0xA1, 0xA2, &size);
    EXPECT_EQ(size, 0);
    std::fclose(messages);
    EXPECT_STREQ(text, "Can't open /nonexistent/font.pcf.Z\n");
    std::free(text);
  }
}

TEST(RotateBits, TransposesTheGlyph) {
  const Glyph g = patternGlyph(11);
  Glyph t{};
  rotate_bits(g.data(), t.data(), 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // The dot in row x, column y of the source must appear in row y, column x of the result. For
      // x=2, y=10 that is source byte 7 and result byte 30, both under mask 0x20. Converting to
      // bool lets dots under different masks compare equal.
      const bool src = g[x * 3 + y / 8] & (0x80 >> (y % 8));
      const bool dst = t[y * 3 + x / 8] & (0x80 >> (x % 8));
      EXPECT_EQ(src, dst) << x << "," << y;
    }
  }
}

TEST(FontPaths, LongPathsAreRefused) {
  GlyphPlanes planes(PcfBuildPolicy{});
  // Plane 16 is the highest accepted, and 127 characters, 128 bytes with the null, the longest
  // path. The file need not exist, as setting a path does not open it.
  EXPECT_TRUE(planes.setFontPath(16, std::string(127, 'a').c_str()));
  EXPECT_FALSE(planes.setFontPath(1, std::string(128, 'a').c_str()));
  EXPECT_FALSE(planes.setFontPath(17, "a"));
}

}  // namespace
