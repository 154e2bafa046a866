// The TrueType loader over small built fonts: the loader's codes for bad
// files, the 'loca' and 'name' rules, 'post' glyph names, and damaged
// fonts refused rather than read out of bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tessel/truetype/tests/fontbuilder.h"
#include "tessel/truetype/truetype.h"

using namespace tessel;
using fixture::Bytes;
using fixture::FontBuilder;

namespace {

// Checks the loader by writing built or damaged font bytes into a temporary directory and loading
// them from there. The fixture makes a new directory for each of its tests and removes it
// afterwards; loadCode turns the loader's thrown int into a value that can be compared. The
// GlyphTable tests need no files and hand 'post' bytes straight to the parser.
class TrueTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/truetype_testXXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = dir_ + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // The loader's code for a file, 0 when it loads.
  int loadCode(const std::string& path) {
    try {
      TrueTypeFont font(path.c_str());
      return 0;
    } catch (int code) {
      return code;
    }
  }
  std::string dir_;
};

TEST_F(TrueTypeTest, LoaderCodesForBadFiles) {
  FontBuilder good;
  std::string loca2 = good.build();
  FontBuilder noLoca;
  noLoca.remove("loca");
  FontBuilder badFormat;
  badFormat.set("head", FontBuilder::head(2));
  FontBuilder backwards;
  // Entries are stored halved, so these mean byte offsets 0, 4, 2 and 8: the second glyph would
  // end before it starts.
  backwards.set("loca", Bytes().u16(0).u16(2).u16(1).u16(4).data);
  FontBuilder pastGlyf;
  // The last entry means byte 200, while 'glyf' holds 12 bytes.
  pastGlyf.set("loca", Bytes().u16(0).u16(2).u16(4).u16(100).data);
  FontBuilder oneEntry;
  // A single entry gives no glyph an end offset.
  oneEntry.set("loca", Bytes().u16(0).data);
  FontBuilder nameOutside;
  // Byte 15 is the low half of the length: 6 bytes of header, then 8 into the first record. The
  // strings total only 15 bytes, so a length of 100 runs past them.
  nameOutside.table("name")[6 + 8 + 1] = 100;  // first record's length 100
  FontBuilder shortName;
  // The header announces 40 records of 12 bytes, but the table ends after its 6 header bytes.
  shortName.set("name", Bytes().u16(0).u16(40).u16(6).data);

  std::string offsetPastEnd = good.build();
  // The directory starts at byte 12, and an entry's offset follows its tag and checksum. Setting
  // the high byte moves the table about two billion bytes out.
  offsetPastEnd[12 + 8] = 0x7F;  // first directory entry's offset
  // The sizes probe limits: 11 bytes is one short of the 12-byte file header, and 40 bytes ends
  // inside a directory that runs to byte 188. One extra byte at the end is also refused, as the
  // file size must agree with the tables.
  struct Case {
    const char* what;
    std::string bytes;
    int code;
  } cases[] = {
      {"good", good.build(), 0},
      {"Apple 'true' version", good.build(0x74727565), 0},
      {"11 bytes", std::string(11, '\0'), 12},
      {"version 2", good.build(0x00020000), 12},
      {"collection", good.build(0x74746366), 12},
      {"one byte too many", good.build() + std::string(1, '\0'), 5},
      {"cut inside the directory", good.build().substr(0, 40), 5},
      {"table offset past the end", offsetPastEnd, 5},
      {"no loca", noLoca.build(), 7},
      {"indexToLocFormat 2", badFormat.build(), 10},
      {"loca backwards", backwards.build(), 4},
      {"loca past glyf", pastGlyf.build(), 4},
      {"loca of one entry", oneEntry.build(), 4},
      {"name string outside the table", nameOutside.build(), 4},
      {"name records past the table", shortName.build(), 4},
  };
  // The same file name is reused, each write replacing the last, so the label is what identifies a
  // failing case.
  for (const Case& c : cases) EXPECT_EQ(loadCode(file("f.ttf", c.bytes)), c.code) << c.what;
  EXPECT_EQ(loadCode(dir_ + "/missing.ttf"), 1);
  EXPECT_EQ(loadCode(dir_), 1);
  EXPECT_STREQ(TrueTypeFont::message(5), "incorrect TrueType file size");
  // A number that is no loader code still gets a text.
  EXPECT_STREQ(TrueTypeFont::message(11), "invalid error number");
}

// A FIFO, a device or a directory is refused with the access code at once,
// rather than blocking the open (the alarm ends a hang).
TEST_F(TrueTypeTest, SpecialFilesAreRefused) {
  const std::string fifo = dir_ + "/fifo.ttf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);
  // Nothing writes to the FIFO, so a blocking open for reading would wait without end. Cancelling
  // the alarm afterwards keeps it from killing a later test.
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir_}) EXPECT_EQ(loadCode(path), 1) << path;
  ::alarm(0);
}

TEST_F(TrueTypeTest, ShortLocaLimitsTheGlyphCount) {
  FontBuilder b(200);
  // 'maxp' claims 300 glyphs, but the 402 bytes of 'loca' hold 201 entries, enough for 200. The
  // smaller count must win, or offsets would be read past the table.
  b.set("maxp", Bytes().u32(0x00005000).u16(300).data);
  TrueTypeFont font(file("f.ttf", b.build()).c_str());
  ASSERT_EQ(font.GetTableSize(ttTagOf("loca")), 402u);
  EXPECT_EQ(font.numGlyphs, 200);
  ASSERT_EQ(font.glyphOffsets.size(), 201u);
  // Offsets are expected in bytes, doubled from the stored values: entry 1 holds 2 and entry 200
  // holds 400.
  EXPECT_EQ(font.glyphOffsets[1], 4u);
  EXPECT_EQ(font.glyphOffsets[200], 800u);
  EXPECT_TRUE(font.checkT42Tables());
}

TEST_F(TrueTypeTest, NamesAndTheirFallbacks) {
  {
    FontBuilder b;
    // An empty record list still makes a valid 'name' table, so every string has to come from a
    // fallback.
    b.names({});
    const std::string path = dir_ + "/My Font-1.ttf";
    b.save(path);
    TrueTypeFont font(path.c_str());
    // The whole path is converted, directory included, not just the file name.
    std::string expected = path;
    for (char& c : expected)
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    EXPECT_EQ(font.names.psName(), expected);
    EXPECT_EQ(font.names.fullName(), expected);
    for (const char* s : {font.names.uniqueID(), font.names.copyright(), font.names.version(),
                          font.names.family()})
      EXPECT_STREQ(s, "");
  }
  {
    FontBuilder b;
    b.names({{3, 1, 0x409, 1, fixture::utf16be("Fam")},
             {3, 1, 0x409, 4, fixture::utf16be("MS Full")},
             {3, 1, 0x409, 6, fixture::utf16be("MSName")}});
    TrueTypeFont font(file("ms.ttf", b.build()).c_str());
    EXPECT_STREQ(font.names.psName(), "MSName");
    EXPECT_STREQ(font.names.fullName(), "MS Full");
    EXPECT_STREQ(font.names.family(), "Fam");
    EXPECT_STREQ(font.names.version(), "");
  }
  {
    // Macintosh first for all but the PostScript name.
    FontBuilder b;
    // Macintosh records come first because platform 1 sorts before platform 3, as the lookup
    // requires.
    b.names({{1, 0, 0, 4, "Mac Full"}, {1, 0, 0, 6, "MacPS"},
             {3, 1, 0x409, 4, fixture::utf16be("MS Full")},
             {3, 1, 0x409, 6, fixture::utf16be("MSPS")}});
    TrueTypeFont font(file("both.ttf", b.build()).c_str());
    EXPECT_STREQ(font.names.psName(), "MSPS");
    EXPECT_STREQ(font.names.fullName(), "Mac Full");
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    font.names.dump(out);
    // open_memstream guarantees buffer and size only after a flush or close, so the stream is
    // closed before the text is read. The buffer then belongs to the test.
    std::fclose(out);
    EXPECT_NE(std::string(buffer).find("\tPostscript name: 'MSPS'\n"), std::string::npos);
    std::free(buffer);
  }
}

TEST_F(TrueTypeTest, AssignAfterAFailureStartsAfresh) {
  const std::string good = file("good.ttf", FontBuilder().build());
  const std::string bad = file("bad.ttf", std::string(11, 'x'));
  TrueTypeFont font(good.c_str());
  EXPECT_TRUE(font.IsLoaded());
  // A failed Assign also drops the font loaded before it, so the old 'head' table must be gone.
  EXPECT_THROW(font.Assign(bad.c_str()), int);
  EXPECT_FALSE(font.IsLoaded());
  EXPECT_EQ(font.GetTable(ttTagOf("head")), nullptr);
  font.Assign(good.c_str());
  EXPECT_TRUE(font.IsLoaded());
  EXPECT_NE(font.GetTable(ttTagOf("head")), nullptr);
  EXPECT_EQ(font.GetTableSize(ttTagOf("zzzz")), 0u);
}

// Gives the 32 bytes that precede the glyph count, so whatever a test appends next lands at offset
// 32.
std::string postHeader(std::uint32_t format) {
  return Bytes().u32(format).raw(std::string(28, '\0')).data;
}

TEST(GlyphTableTest, Formats) {
  Bytes f2;
  // Four glyphs with indices 0, 258, 3 and 259: two standard names and the two strings appended
  // below.
  f2.raw(postHeader(0x00020000)).u16(4).u16(0).u16(258).u16(3).u16(259);
  f2.u8(3).raw("foo").u8(2).raw("ab");
  GlyphTable t(ByteView(reinterpret_cast<const unsigned char*>(f2.data.data()), f2.data.size()));
  ASSERT_EQ(t.count, 4);
  // Names are checked by glyph number before the first Find, which sorts the table and moves them.
  EXPECT_STREQ(t.names[0], ".notdef");
  EXPECT_STREQ(t.names[1], "foo");
  EXPECT_STREQ(t.names[2], "space");
  EXPECT_STREQ(t.names[3], "ab");
  EXPECT_EQ(t.Find("space"), 3);  // sorted: .notdef ab foo space
  // "foo" now stands at position 2, yet glyphIndex still leads back to glyph 1.
  EXPECT_EQ(t.glyphIndex[t.Find("foo")], 1);
  EXPECT_EQ(t.Find("nothing"), -1);
  std::ostringstream listing;
  listing << t;
  EXPECT_NE(listing.str().find("\t  1: 'foo'\n"), std::string::npos);

  Bytes f25;
  // Glyph 1 plus 2 selects standard name 3, "space"; glyph 2 with 0xFF, that is -1, selects name
  // 1, ".null".
  f25.raw(postHeader(0x00028000)).u16(3).u8(0).u8(2).u8(0xFF);
  GlyphTable t25(ByteView(reinterpret_cast<const unsigned char*>(f25.data.data()), f25.data.size()));
  ASSERT_EQ(t25.count, 3);
  EXPECT_STREQ(t25.names[1], "space");
  EXPECT_STREQ(t25.names[2], ".null");

  const std::string f1 = postHeader(0x00010000), f3 = postHeader(0x00030000);
  GlyphTable t1(ByteView(reinterpret_cast<const unsigned char*>(f1.data()), f1.size()));
  EXPECT_EQ(t1.count, 258);
  EXPECT_STREQ(t1.names[172], "nobreakspace");
  EXPECT_STREQ(t1.names[250], "Idot");
  EXPECT_STREQ(t1.names[257], "dmacron");
  GlyphTable t3(ByteView(reinterpret_cast<const unsigned char*>(f3.data()), f3.size()));
  EXPECT_EQ(t3.count, 0);
  // A format without names still counts as assigned, which tells it apart from a refused table.
  EXPECT_EQ(t3.assigned, 1);
}

TEST(GlyphTableTest, DamagedTablesAreRefused) {
  Bytes unknown, indicesPast, stringMissing, deltaOutside;
  unknown.raw(postHeader(0x00040000));
  // 100 indices need 200 bytes, but only 2 follow the count.
  indicesPast.raw(postHeader(0x00020000)).u16(100).u16(0);
  // Index 260 asks for the third stored string, and there is only one.
  stringMissing.raw(postHeader(0x00020000)).u16(1).u16(260).u8(1).raw("a");
  // The byte 0x80 is -128, which takes glyph 0 below the first standard name.
  deltaOutside.raw(postHeader(0x00028000)).u16(1).u8(0x80);
  for (const Bytes* b : {&unknown, &indicesPast, &stringMissing, &deltaOutside}) {
    GlyphTable t;
    try {
      t.Assign(ByteView(reinterpret_cast<const unsigned char*>(b->data.data()), b->data.size()));
      ADD_FAILURE() << "accepted";
    } catch (const TrueTypeFont::TT_ERROR& e) {
      EXPECT_EQ(e.code, 4);
    }
    EXPECT_EQ(t.count, 0);
  }
}

}  // namespace
