// The CID converter over a small built font: mapping inversion, the errors
// of each step, and outside names escaped in the resource.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tessel/cid/cidfont.h"
#include "tessel/cid/mapping.h"
#include "tessel/truetype/tests/fontbuilder.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

namespace tessel {
// Checks the mapping functions on small worked cases and against slower one-by-one models, then
// runs TrueType2CID on a built font and searches the resulting PostScript or compares the error
// number. The CMap objects are filled by hand, so the reader plays no part. Tests that translate
// codes take their tables from XLT_TABLE_DIR or else the staged directory. This comparison sits in
// the tessel namespace so that argument-dependent lookup finds it when whole vectors are compared.
bool operator==(const mapping& a, const mapping& b) { return a.source == b.source && a.target == b.target; }
}  // namespace tessel
using fixture::Bytes;
using fixture::FontBuilder;

namespace {

std::string unicodeCmap() {
  Bytes b;
  b.u16(0).u16(1).u16(3).u16(1).u32(12);
  b.u16(4).u16(32).u16(0).u16(4).u16(0).u16(0).u16(0);
  // The delta is -0x40 modulo 65536, so codes 0x41 and 0x42 reach glyphs 1 and 2. The segment at
  // 0xFFFF is the closing one the format requires.
  b.u16(0x42).u16(0xFFFF).u16(0).u16(0x41).u16(0xFFFF).u16(0x10000 - 0x40).u16(1).u16(0).u16(0);
  return b.data;
}

CMap unicodeCMap() {
  CMap c;
  c.CMapName = string("Unicode-Test-H");
  c.encoding = kEncUnicode;
  c.CIDSystemInfo = {{string("Adobe"), string("Identity"), 0}};
  // The codes are the two that the font's cmap table covers, so CIDs 10 and 11 both find a glyph.
  c.cidchar = {{0x41, 10, 2}, {0x42, 11, 2}};
  return c;
}

TEST(MappingTest, InversionPrefersCharactersOutsidePrivateUse) {
  // CID 5 is reached from 4E00 and the private E001 and keeps 4E00. CID 7 has only private values,
  // so its first, E002, stays.
  const std::vector<mapping> in = {{0x4E00, 5}, {0x4E01, 6}, {0xE001, 5}, {0xE002, 7}, {0xE003, 7}};
  std::vector<mapping> out;
  ASSERT_EQ(InvertAndSort(in, out), 3);
  EXPECT_EQ(out[0].source, 5u);
  EXPECT_EQ(out[0].target, 0x4E00u);
  EXPECT_EQ(out[2].target, 0xE002u);
  // With the private value first, the later ordinary one has to replace it.
  std::vector<mapping> pua = {{0xE001, 5}, {0x4E00, 5}};
  ASSERT_EQ(InvertAndSort(pua, out), 1);
  EXPECT_EQ(out[0].target, 0x4E00u);

  std::vector<mapping> a;
  AddUnique(a, 5, 1);
  // A key below the last one takes the insertion path, and the next call finds 5 again and changes
  // its target from 1 to 3.
  AddUnique(a, 2, 2);
  AddUnique(a, 5, 3);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].source, 2u);
  EXPECT_EQ(a[1].target, 3u);
}

TEST(MappingTest, ProcessCMapFileThroughATable) {
  CMap c;
  c.CMapName = string("GB-EUC-H");
  c.encoding = kEncPRC;
  // The range gives D2BB CID 100 and D2BC CID 101; the single entry for D2BC then replaces 101
  // with 7.
  c.cidrange = {{0xD2BB, 0xD2BC, 100, 2}};
  c.cidchar = {{0xD2BC, 7, 2}, {0xA1A1, 9, 2}};
  std::vector<mapping> out;
  // Without a manager there is no way from this encoding to Unicode, so nothing is mapped.
  EXPECT_EQ(ProcessCMapFile(c, out, nullptr), 0);
  const char* tables = std::getenv("XLT_TABLE_DIR");
  XlatManager manager(tables ? tables : KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables");
  ASSERT_EQ(ProcessCMapFile(c, out, &manager), 3);
  EXPECT_EQ(out[0].source, 0x3000u);  // EUC-CN A1A1: ideographic space
  EXPECT_EQ(out[0].target, 9u);
  EXPECT_EQ(out[1].source, 0x4E00u);
  EXPECT_EQ(out[1].target, 100u);
  EXPECT_EQ(out[2].target, 7u);  // the later cidchar overwrote the range's CID
  c.encoding = -1;
  EXPECT_EQ(ProcessCMapFile(c, out, &manager), 0);
}

// The mappings of a CMap code by code through AddUnique, and their inversion
// entry by entry through Search and InsertAt: what the converter builds in
// one sort must equal them.
std::vector<mapping> addedOneByOne(const CMap& c) {
  std::vector<mapping> a;
  // The 64-bit counter lets a range end at 0xFFFFFFFF without wrapping, and a negative CID becomes
  // a huge value that ends the loop at once.
  for (const CIDRange& r : c.cidrange)
    for (std::uint64_t code = r.low, cid = std::uint32_t(r.cid); code <= r.high && cid <= 65535;
         ++code, ++cid)
      AddUnique(a, std::uint32_t(code), std::uint32_t(cid));
  for (const CIDChar& ch : c.cidchar)
    if (std::uint32_t(ch.cid) <= 65535) AddUnique(a, ch.code, std::uint32_t(ch.cid));
  return a;
}

std::vector<mapping> invertedOneByOne(const std::vector<mapping>& in) {
  std::vector<mapping> out;
  for (const mapping& m : in) {
    int at = 0;
    // On a miss, Search leaves the insertion point in at, which keeps the output sorted by CID.
    if (!Search(out, m.target, at))
      InsertAt(out, m.target, m.source, at);
    else if ((out[at].target & 0xFFFF) >= 0xE000 && (out[at].target & 0xFFFF) <= 0xF8FF &&
             !((m.source & 0xFFFF) >= 0xE000 && (m.source & 0xFFFF) <= 0xF8FF))
      out[at].target = m.source;
  }
  return out;
}

TEST(MappingTest, OneSortGivesWhatInsertingCodeByCodeGives) {
  // A fixed seed makes a failing round repeatable with the same C library.
  std::srand(30);
  for (int round = 0; round < 40; ++round) {
    CMap c = unicodeCMap();
    c.cidchar.clear();
    // Overlapping ranges and characters over a small code space, CIDs
    // partly shared, some past the last CID a font can hold.
    const int ranges = 1 + std::rand() % (round % 2 ? 30 : 200);  // short and long arrays
    for (int i = 0; i < ranges; ++i) {
      const std::uint32_t low = 0xE000 + std::uint32_t(std::rand() % 600);
      const std::uint32_t high = low + std::uint32_t(std::rand() % 120);
      // A range starting at CID 65500 keeps only its first 36 codes, up to CID 65535.
      c.cidrange.push_back({low, high, std::rand() % 3 == 0 ? 65500 : std::rand() % 400, 2});
    }
    for (int i = 0; i < std::rand() % 50; ++i)
      c.cidchar.push_back({0xE000 + std::uint32_t(std::rand() % 800), std::rand() % 400, 2});
    std::vector<mapping> fast;
    // No manager is needed, because the codes are already Unicode.
    ASSERT_EQ(ProcessCMapFile(c, fast, nullptr), int(addedOneByOne(c).size()));
    EXPECT_EQ(fast, addedOneByOne(c)) << "round " << round;
    std::vector<mapping> inverted;
    ASSERT_EQ(InvertAndSort(fast, inverted), int(invertedOneByOne(fast).size()));
    EXPECT_EQ(inverted, invertedOneByOne(fast)) << "round " << round;
  }
}

TEST(MappingTest, RangeOrderDoesNotChangeTheMappings) {
  CMap ascending;
  ascending.CMapName = string("GB-EUC-H");
  ascending.encoding = kEncPRC;
  // Each of the 72 rows holds 94 codes, so row B0 starts at CID 1000 and B1 at 1094. The 6768
  // codes are enough for the radix sort.
  for (std::uint32_t lead = 0xB0; lead <= 0xF7; ++lead)
    ascending.cidrange.push_back({lead << 8 | 0xA1, lead << 8 | 0xFE, int(lead - 0xB0) * 94 + 1000, 2});
  ascending.cidchar = {{0xB0A1, 7, 2}, {0xA1A1, 9, 2}};
  CMap descending = ascending;
  // No code lies in two ranges, so reversing them must not change which CID a code gets.
  std::reverse(descending.cidrange.begin(), descending.cidrange.end());
  const char* tables = std::getenv("XLT_TABLE_DIR");
  XlatManager manager(tables ? tables : KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables");
  std::vector<mapping> up, down;
  ASSERT_GT(ProcessCMapFile(ascending, up, &manager), 6000);
  ASSERT_EQ(ProcessCMapFile(descending, down, &manager), int(up.size()));
  // Codes missing from the table all share the source 0xFFFFFFFF; ordering ties by CID keeps even
  // those in the same place.
  EXPECT_EQ(up, down);
  std::vector<mapping> a, b;
  EXPECT_EQ(InvertAndSort(up, a), InvertAndSort(down, b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, invertedOneByOne(up));
}

class CIDFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/cidfont_testXXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string convert(const FontBuilder& b, CMap cmap, int verbose = 0) {
    const std::string path = b.save(dir_ + "/f.ttf");
    TrueTypeFont font(path.c_str());
    XlatManager manager(nullptr);
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    std::string result;
    try {
      TrueType2CID(font, cmap, &manager, out, 0, verbose);
    } catch (const TT2CIDError& e) {
      // Turning the exception into text lets a test compare either outcome as one string. Output
      // written before the error is dropped.
      result = "error " + std::to_string(e.code);
    }
    // The memory stream sets buffer and size reliably only once it is flushed or closed, so this
    // comes before they are read. The buffer then belongs to the caller and is freed below.
    std::fclose(out);
    if (result.empty()) result.assign(buffer, size);
    std::free(buffer);
    return result;
  }
  std::string dir_;
};

TEST_F(CIDFontTest, ResourceAndCIDMap) {
  FontBuilder b;
  b.set("cmap", unicodeCmap());
  // The names carry parentheses, a backslash, a newline and a slash, which would break PostScript
  // strings or names if copied as they are.
  b.names({{1, 0, 0, 0, "(c) 2001 \\ me\n"}, {1, 0, 0, 4, "Full Name"}, {1, 0, 0, 6, "Bad)Name/x"}});
  const std::string out = convert(b, unicodeCMap());
  EXPECT_EQ(out.find("%!PS-Adobe-3.0 Resource-CIDFont\n"), 0u);
  EXPECT_NE(out.find("%%BeginResource: CIDFont (Bad_Name_x)\n%%Title: (Bad_Name_x Adobe Identity 0)\n"),
            std::string::npos);
  EXPECT_NE(out.find("/CIDFontName /Bad_Name_x def\n"), std::string::npos);
  EXPECT_NE(out.find("/Notice (\\(c\\) 2001 \\\\ me\\012) def\n"), std::string::npos);
  EXPECT_NE(out.find("/FontInfo 4 dict dup begin\n/FamilyName () def\n/FullName (Full Name) def\n"),
            std::string::npos);
  EXPECT_NE(out.find("/FontBBox [ -1000 -250 2000 1000 ] def\n"), std::string::npos);
  // The count is the highest CID, 11, plus one.
  EXPECT_NE(out.find("/CIDCount 12 def\n"), std::string::npos);
  // CIDs 0 to 9 have no glyph, 10 and 11 glyphs 1 and 2.
  EXPECT_NE(out.find("/CIDMap <\n" + std::string(40, '0') + "00010002>\ndef \n/sfnts [<\n"),
            std::string::npos);
  EXPECT_NE(out.find("CIDFontName currentdict /CIDFont defineresource pop\nend\nend\n\n%%EndResource\n%%EOF\n"),
            std::string::npos);
}

TEST_F(CIDFontTest, Errors) {
  FontBuilder good;
  good.set("cmap", unicodeCmap());
  FontBuilder noCmap;
  FontBuilder big = good;
  // The oversized table is the only difference from the good font, so error 6 must come from it.
  big.set("hmtx", std::string(70000, '\0'));
  CMap gb = unicodeCMap();
  gb.CMapName = string("GB-EUC-H");
  gb.encoding = kEncPRC;
  CMap empty = unicodeCMap();
  empty.cidchar.clear();
  CMap noInfo = unicodeCMap();
  noInfo.CIDSystemInfo.clear();
  // Three different causes share error 3: an encoding other than Unicode, no mappings, and no
  // CIDSystemInfo.
  EXPECT_EQ(convert(good, gb), "error 3");
  EXPECT_EQ(convert(good, empty), "error 3");
  EXPECT_EQ(convert(good, noInfo), "error 3");
  EXPECT_EQ(convert(big, unicodeCMap()), "error 6");
  testing::internal::CaptureStderr();
  EXPECT_EQ(convert(noCmap, unicodeCMap(), 1), "error 1");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "TrueType font is missing some essential tables.\n");
  testing::internal::CaptureStderr();
  // Only the progress messages matter here, so the returned resource is ignored.
  convert(good, unicodeCMap(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Processing 'cmap' table...\nProcessing CMap file...\nCreating a CID to Unicode translation...\n"
            "Creating a CID to GID translation...\nWriting output...\nDone!\n");
}

}  // namespace
