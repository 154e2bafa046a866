// The Type 42 writer over small built fonts: exact header lines, the
// Encoding through a translation table, the errors, table size limits, and
// outside names escaped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tessel/truetype/tests/fontbuilder.h"
#include "tessel/tt2ps/tests/hexstrings.h"
#include "tessel/tt2ps/type42.h"
#include "tessel/xman/xlat.h"

using namespace tessel;
using fixture::Bytes;
using fixture::FontBuilder;

namespace {

// A (3,1) format 4 'cmap' giving 'A' glyph 1 and 'B' glyph 2.
std::string unicodeCmap() {
  // The subtable starts at 12, after the 4-byte header and one 8-byte record. Its first segment
  // adds 0x10000 - 0x40 modulo 65536, so 0x41 gives 1 and 0x42 gives 2; the closing segment 0xFFFF
  // adds 1 and wraps to glyph 0.
  Bytes b;
  b.u16(0).u16(1).u16(3).u16(1).u32(12);
  b.u16(4).u16(32).u16(0).u16(4).u16(0).u16(0).u16(0);
  b.u16(0x42).u16(0xFFFF).u16(0).u16(0x41).u16(0xFFFF).u16(0x10000 - 0x40).u16(1).u16(0).u16(0);
  return b.data;
}

// A format 2 'post' for three glyphs: glyph 0 takes standard name 0, .notdef, and glyphs 1 and 2
// take indexes 258 and 259, the first two names stored after the 258 standard ones. So extra must
// hold two names, each under 256 bytes because its length goes into one byte. The 28 zero bytes
// fill the rest of the 32-byte header, memory fields included.
std::string postFormat2(const std::vector<std::string>& extra) {
  Bytes b;
  b.u32(0x00020000).raw(std::string(28, '\0')).u16(3).u16(0);
  for (unsigned i = 0; i < 2; ++i) b.u16(258 + i);
  for (const std::string& s : extra) b.u8(static_cast<unsigned>(s.size())).raw(s);
  return b.data;
}

// Gives each test its own temporary directory and translation manager; the tests change a built
// font and compare the text that convert returns.
class Type42Test : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/type42_testXXXXXX";
    dir_ = mkdtemp(tmpl);
    const char* tables = std::getenv("XLT_TABLE_DIR");
    manager_ = new XlatManager(tables ? tables : KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables");
  }
  void TearDown() override {
    delete manager_;
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // The program for a built font, or the error code as "error N".
  std::string convert(const FontBuilder& b, int encoding = 1, const char* name = nullptr,
                      int allowBig = 0, const std::string& file = "f.ttf") {
    const std::string path = b.save(dir_ + "/" + file);
    TrueTypeFont font(path.c_str());
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    std::string result;
    try {
      TrueType2Type42(font, encoding, manager_, out, allowBig, name);
    } catch (const TT2T42Error& e) {
      result = "error " + std::to_string(e.code);
    } catch (const TrueTypeFont::TT_ERROR& e) {
      result = "post error " + std::to_string(e.code);
    }
    // The stream must be closed before buffer and size are read, after an error as well.
    std::fclose(out);
    // An error is marked further when bytes came out before it, so a test that expects a bare code
    // also checks that nothing was written.
    if (result.empty()) result.assign(buffer, size);
    else if (size != 0) result += " after output";
    std::free(buffer);
    return result;
  }
  FontBuilder withCmap() {
    FontBuilder b;
    b.set("cmap", unicodeCmap());
    return b;
  }
  std::string dir_;
  XlatManager* manager_ = nullptr;
};

TEST_F(Type42Test, HeaderAndEncoding) {
  FontBuilder b = withCmap();
  b.set("head", FontBuilder::head(0, 2048));
  b.set("post", postFormat2({"Aglyph", "Bglyph"}));
  const std::string out = convert(b);
  EXPECT_EQ(out.find("%!PS-TrueTypeFont-1.0-1.32768\n"), 0u) << out.substr(0, 200);
  EXPECT_NE(out.find("\n%- Generated from a TrueType font file: '" + dir_ + "/f.ttf'\n11 dict begin\n"
                     "/FontName /TestPS def\n/PaintType 0 def\n/FontMatrix [1 0 0 1 0 0] def\n"
                     "/FontBBox [-488 -122 976 488] def\n/FontType 42 def\n/Encoding 256 array\n"
                     "dup 0 /.notdef put\n"),
            std::string::npos);
  EXPECT_NE(out.find("dup 65 /Aglyph put\ndup 66 /Bglyph put\ndup 67 /.notdef put\n"), std::string::npos);
  // Nine tables: searchRange is 8 * 16 = 0x80, entrySelector is 3 because 8 is 2 to the 3rd, and
  // rangeShift is 9 * 16 - 128 = 0x10; then comes the first tag, 'cvt '.
  EXPECT_NE(out.find("readonly def\n/sfnts [<\n00010000000900800003001063767420"), std::string::npos);
  EXPECT_NE(out.find("/CharStrings 3 dict dup begin\n/.notdef 0 def\n/Aglyph 1 def\n/Bglyph 2 def\n"
                     "end readonly def\nFontName currentdict end definefont pop\n"),
            std::string::npos);
  // The two memory fields lie in the zero bytes of postFormat2, so the comment is left out.
  EXPECT_EQ(out.find("%%VMUsage"), std::string::npos);
}

TEST_F(Type42Test, ShiftJisEncodingAndUnmappedCodes) {
  const std::string out = convert(withCmap(), kEncShiftJIS, "Named");
  EXPECT_NE(out.find("/FontName /Named def\n"), std::string::npos);
  EXPECT_NE(out.find("dup 65 /g1 put\n"), std::string::npos);  // post format 3: made-up names
  EXPECT_NE(out.find("dup 128 /.notdef put\n"), std::string::npos);
  EXPECT_NE(out.find("/CharStrings 3 dict dup begin\n/.notdef 0 def\n/g1 1 def\n/g2 2 def\n"),
            std::string::npos);
}

TEST_F(Type42Test, Errors) {
  // Each font breaks one thing; the builder's own font has no 'cmap' until withCmap adds one.
  FontBuilder noCmap;
  FontBuilder noPost = withCmap();
  noPost.remove("post");
  FontBuilder noHmtx = withCmap();
  noHmtx.remove("hmtx");
  FontBuilder noHhea = withCmap();
  noHhea.remove("hhea");
  FontBuilder noGlyf = withCmap();
  noGlyf.remove("glyf");
  FontBuilder zeroUnits = withCmap();
  zeroUnits.set("head", FontBuilder::head(0, 0));
  FontBuilder bigHmtx = withCmap();
  bigHmtx.set("hmtx", std::string(70000, '\1'));
  FontBuilder symbolOnly = withCmap();
  symbolOnly.table("cmap")[7] = 0;  // (3,1) becomes (3,0)
  EXPECT_EQ(convert(noCmap), "error 2");
  EXPECT_EQ(convert(noPost), "error 1");
  EXPECT_EQ(convert(noHmtx), "error 1");
  EXPECT_EQ(convert(noHhea), "error 1");
  EXPECT_EQ(convert(noGlyf), "error 1");
  EXPECT_EQ(convert(zeroUnits), "error 1");
  EXPECT_EQ(convert(bigHmtx), "error 3");
  EXPECT_EQ(convert(symbolOnly), "error 2");
  EXPECT_EQ(convert(withCmap(), 99), "error 0");
  const std::string big = convert(bigHmtx, 1, nullptr, 1);
  ASSERT_EQ(big.find("error"), std::string::npos);
  EXPECT_GT(big.size(), 140000u);
}

// The font file the /sfnts strings of a program hold, each string's extra
// last byte dropped as an interpreter does; every string checked against
// the PostScript string limit and for even data.
std::string sfntsFile(const std::string& program) {
  // An error text from convert holds neither marker; substr then throws std::out_of_range after
  // the failed expectations, as ASSERT cannot be used in a function that returns a value.
  const std::size_t from = program.find("/sfnts [");
  const std::size_t to = program.find("] def\n/CharStrings");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  std::string file;
  for (const std::string& s : fixture::hexStrings(program.substr(from, to - from))) {
    EXPECT_LE(s.size(), 65535u);
    EXPECT_EQ(s.size() % 2, 1u) << "an even string is read whole, its extra byte too";
    file += s.substr(0, s.size() - 1);
  }
  return file;
}

std::uint32_t be32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s.at(at + i));
  return v;
}

// A table of a font file by its directory entry: its bytes, empty if absent.
std::string tableOf(const std::string& font, const char* tag) {
  const unsigned count = static_cast<unsigned char>(font.at(4)) << 8 | static_cast<unsigned char>(font.at(5));
  for (unsigned i = 0; i < count; ++i) {
    // Entries of 16 bytes follow the 12-byte offset table: tag, checksum, offset at 8 and length
    // at 12. The tag must have all four characters, as in 'cvt ' with its space.
    const std::size_t e = 12 + 16 * i;
    if (font.compare(e, 4, tag) == 0) return font.substr(be32(font, e + 8), be32(font, e + 12));
  }
  return "";
}

// Unhinted fonts have no 'cvt ', 'fpgm' or 'prep': the directory lists the
// tables there are, with the search fields for their count.
TEST_F(Type42Test, UnhintedFontsAreWrittenWithoutTheirHintingTables) {
  // Eight tables give searchRange 0x80, entrySelector 3 and rangeShift 8 * 16 - 128 = 0; six give
  // 4 * 16 = 0x40, 2 and 96 - 64 = 0x20. The last four bytes are the first tag left, 'cvt ' or
  // 'glyf'.
  struct Case {
    std::vector<std::string> removed;
    const char* offsetTable;  // version, numTables, searchRange, entrySelector, rangeShift
  } cases[] = {
      {{"prep"}, "00010000000800800003000063767420"},
      {{"cvt ", "fpgm", "prep"}, "000100000006004000020020676C7966"},
  };
  for (const Case& c : cases) {
    FontBuilder b = withCmap();
    for (const std::string& tag : c.removed) b.remove(tag);
    const std::string out = convert(b);
    ASSERT_EQ(out.find("error"), std::string::npos) << c.offsetTable;
    EXPECT_NE(out.find(std::string("/sfnts [<\n") + c.offsetTable), std::string::npos) << c.offsetTable;
    const std::string font = sfntsFile(out);
    for (const std::string& tag : c.removed) EXPECT_EQ(tableOf(font, tag.c_str()), "") << tag;
    EXPECT_EQ(tableOf(font, "hmtx"), b.table("hmtx"));
  }
}

// Two glyphs of odd length side by side are more than one string holds,
// and no even place to end a string lies between them: each is padded to
// an even length, and 'loca' says so.
TEST_F(Type42Test, OddGlyphsOverOneStringArePaddedSoThatStringsStayUnderTheLimit) {
  FontBuilder b = withCmap();
  b.set("head", FontBuilder::head(1));
  // Together 80040 bytes, over the 65534 one string holds. Glyph 0 has 4 bytes, so the first of
  // these starts at 4 and the second at the odd offset 40005.
  const std::string first(40001, 'a'), second(40039, 'b');
  b.set("glyf", std::string(4, '\0') + first + second);
  b.set("loca", Bytes().u32(0).u32(4).u32(4 + 40001).u32(4 + 40001 + 40039).data);
  const std::string font = sfntsFile(convert(b));
  const std::string loca = tableOf(font, "loca"), glyf = tableOf(font, "glyf");
  ASSERT_EQ(loca.size(), 16u);
  EXPECT_EQ(be32(loca, 4), 4u);
  // Padding moves the second glyph from 40005 to 40006 and the end from 80044 to 80046.
  EXPECT_EQ(be32(loca, 8), 4u + 40002);
  EXPECT_EQ(be32(loca, 12), 4u + 40002 + 40040);
  EXPECT_EQ(glyf, std::string(4, '\0') + first + '\0' + second + '\0');
  EXPECT_EQ(tableOf(font, "hmtx"), b.table("hmtx"));
}

TEST_F(Type42Test, UnknownPostFormat) {
  FontBuilder b = withCmap();
  b.set("post", Bytes().u32(0x00040000).raw(std::string(28, '\0')).data);
  // The converter builds the header and Encoding in memory first, so this error comes before any
  // output.
  EXPECT_EQ(convert(b), "post error 4");
}

TEST_F(Type42Test, NamesFromTheFontAreEscaped) {
  FontBuilder b = withCmap();
  b.names({{1, 0, 0, 6, "Evil) def /x (y\ncurrentfile"}});
  b.set("post", postFormat2({"a b/c", "(d)"}));
  const std::string out = convert(b, 1, nullptr, 0, "x\nshowpage.ttf");
  // Each character that would end the name or start a new token becomes one underscore, so the
  // text stays a single name.
  EXPECT_NE(out.find("/FontName /Evil__def__x__y_currentfile def\n"), std::string::npos);
  // A line end in the path would close the comment and let the rest run as PostScript, so it is
  // dropped.
  EXPECT_NE(out.find("file: '" + dir_ + "/xshowpage.ttf'\n"), std::string::npos);
  EXPECT_NE(out.find("dup 65 /a_b_c put\ndup 66 /_d_ put\n"), std::string::npos);
}

TEST_F(Type42Test, TempNameFromTheFileCrc) {
  FontBuilder b = withCmap();
  b.names({});
  const std::string path = b.save(dir_ + "/anon.ttf");
  TrueTypeFont font(path.c_str());
  const std::string name = MakeTempName(font);
  ASSERT_EQ(name.size(), 10u);
  EXPECT_EQ(name.substr(0, 2), "tt");
  char expected[11];
  std::snprintf(expected, sizeof expected, "tt%08X", crc32(font.map, unsigned(font.fileSize)));
  EXPECT_EQ(name, expected);
  // An empty name is not null, so the font's own name is passed over and the CRC name is used.
  EXPECT_NE(convert(b, 1, "").find("/FontName /tt"), std::string::npos);
}

}  // namespace
