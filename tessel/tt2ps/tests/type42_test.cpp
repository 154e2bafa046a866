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
#include "tessel/tt2ps/type42.h"
#include "tessel/xman/xlat.h"

using namespace tessel;
using fixture::Bytes;
using fixture::FontBuilder;

namespace {

// A (3,1) format 4 'cmap' giving 'A' glyph 1 and 'B' glyph 2.
std::string unicodeCmap() {
  Bytes b;
  b.u16(0).u16(1).u16(3).u16(1).u32(12);
  b.u16(4).u16(32).u16(0).u16(4).u16(0).u16(0).u16(0);
  b.u16(0x42).u16(0xFFFF).u16(0).u16(0x41).u16(0xFFFF).u16(0x10000 - 0x40).u16(1).u16(0).u16(0);
  return b.data;
}

std::string postFormat2(const std::vector<std::string>& extra) {
  Bytes b;
  b.u32(0x00020000).raw(std::string(28, '\0')).u16(3).u16(0);
  for (unsigned i = 0; i < 2; ++i) b.u16(258 + i);
  for (const std::string& s : extra) b.u8(static_cast<unsigned>(s.size())).raw(s);
  return b.data;
}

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
    std::fclose(out);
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
  EXPECT_NE(out.find("readonly def\n/sfnts [<\n00010000000900800003001063767420"), std::string::npos);
  EXPECT_NE(out.find("/CharStrings 3 dict dup begin\n/.notdef 0 def\n/Aglyph 1 def\n/Bglyph 2 def\n"
                     "end readonly def\nFontName currentdict end definefont pop\n"),
            std::string::npos);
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
  FontBuilder noCmap;
  FontBuilder noPost = withCmap();
  noPost.remove("post");
  FontBuilder noPrep = withCmap();
  noPrep.remove("prep");
  FontBuilder zeroUnits = withCmap();
  zeroUnits.set("head", FontBuilder::head(0, 0));
  FontBuilder bigHmtx = withCmap();
  bigHmtx.set("hmtx", std::string(70000, '\1'));
  FontBuilder symbolOnly = withCmap();
  symbolOnly.table("cmap")[7] = 0;  // (3,1) becomes (3,0)
  EXPECT_EQ(convert(noCmap), "error 2");
  EXPECT_EQ(convert(noPost), "error 1");
  EXPECT_EQ(convert(noPrep), "error 1");
  EXPECT_EQ(convert(zeroUnits), "error 1");
  EXPECT_EQ(convert(bigHmtx), "error 3");
  EXPECT_EQ(convert(symbolOnly), "error 2");
  EXPECT_EQ(convert(withCmap(), 99), "error 0");
  const std::string big = convert(bigHmtx, 1, nullptr, 1);
  ASSERT_EQ(big.find("error"), std::string::npos);
  EXPECT_GT(big.size(), 140000u);
}

TEST_F(Type42Test, UnknownPostFormat) {
  FontBuilder b = withCmap();
  b.set("post", Bytes().u32(0x00040000).raw(std::string(28, '\0')).data);
  EXPECT_EQ(convert(b), "post error 4");
}

TEST_F(Type42Test, NamesFromTheFontAreEscaped) {
  FontBuilder b = withCmap();
  b.names({{1, 0, 0, 6, "Evil) def /x (y\ncurrentfile"}});
  b.set("post", postFormat2({"a b/c", "(d)"}));
  const std::string out = convert(b, 1, nullptr, 0, "x\nshowpage.ttf");
  EXPECT_NE(out.find("/FontName /Evil__def__x__y_currentfile def\n"), std::string::npos);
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
  EXPECT_NE(convert(b, 1, "").find("/FontName /tt"), std::string::npos);
}

}  // namespace
