// CMap reading, writing and finding over small CMap texts: every message of
// the reader, the written form read back, and the directory scan.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tessel/cid/cmap.h"

using namespace tessel;

namespace {

// Each test gets a fresh temporary directory. The helpers put files there by name, so tests share
// nothing and may reuse names.
class CMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // array. The path is copied into dir_ because the array ends with this function.
    char tmpl[] = "/tmp/cmap_testXXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  // The removal is recursive because tests also leave subdirectories and symbolic links behind. rm
  // deletes the links themselves and does not follow them.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string file(const std::string& name, const std::string& text) {
    const std::string p = dir_ + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete before its path is returned. A name with a slash needs its
    // subdirectory to exist already.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Reads a CMap body; "" on success, else "message@line".
  std::string read(const std::string& body, CMap* out = nullptr) {
    CMap local;
    CMap& cmap = out ? *out : local;
    try {
      cmap.read(filename(file("c", std::string(ResCMap) + "\n" + body).c_str()));
      return "";
    } catch (const CMapError& e) {
      return std::string(e.message.c_str()) + "@" + std::to_string(e.line);
    }
  }
  std::string dir_;
};

const char kInfo[] =
    "begincmap\n/CIDSystemInfo 3 dict dup begin\n/Registry (Adobe) def\n/Ordering (Japan1) def\n"
    "/Supplement 2 def\nend def\n/CMapName /Test-H def\n";

TEST_F(CMapTest, ReaderMessages) {
  const std::string info = kInfo;
  struct Case {
    const char* what;
    std::string body;
    std::string expected;
  } cases[] = {
      {"good", info + "1 begincidchar\n<8140> 633\nendcidchar\nendcmap\n", ""},
      {"no begincmap", "/CMapName /X def\n", "begincmap expected@0"},
      {"two registries", info + "/Registry (B) def\n", "bad CIDSystemInfo@0"},
      {"string for a CID", info + "1 begincidchar\n<8140> <8141>\nendcidchar\n", "integer expected@10"},
      {"five-byte code", info + "1 begincidrange\n<0102030405> <0102030406> 1\nendcidrange\n",
       std::string("bad hex string: '\x01\x02\x03\x04\x05'@10")},
      {"bfchar", info + "1 beginbfchar\n<20> <0020>\nendbfchar\n",
       "operator 'beginbfchar' is not implemented@9"},
      {"bfrange", info + "1 beginbfrange\n", "operator 'beginbfrange' is not implemented@9"},
      {"end in codespace", info + "1 begincodespacerange\n<00> <80>\n", "endcodespacerange expected@0"},
      {"end in cidchar", info + "1 begincidchar\n", "unexpected end of file@0"},
      {"bad codespace", info + "1 begincodespacerange\n<00> 5\nendcodespacerange\n",
       "hex string (up to 4 bytes long) expected@10"},
      {"backwards range", info + "1 begincidrange\n<30> <20> 1\nendcidrange\n",
       "invalid range: low code above high code@10"},
      {"CID too big", info + "1 begincidrange\n<0000> <00ff> 65500\nendcidrange\n", "CID out of range@10"},
      {"CMapName not a name", info + "/CMapName (x) def\n", "slash expected@9"},
      {"unmatched bracket", info + "/XUID [1 2\n3", "unmatched '['@9"},
      {"empty XUID", info + "/XUID [] def\n", "empty XUID array@0"},
      {"version", info + "/CMapVersion /x def\n", "number expected@9"},
      {"scanner", info + "<~ab~>\n", "scanner error: ASCII85 Decoder is not implemented@9"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.body), c.expected) << c.what;
  CMap missing;
  // A file that does not exist must surface as the reader's own CMapError, so callers such as the
  // converter need only one handler.
  EXPECT_THROW(missing.read(filename((dir_ + "/none").c_str())), CMapError);
}

// The checks of the lists once the file is read (line 0, in this order),
// and how an unfinished mapping entry is reported where it stands.
TEST_F(CMapTest, ListChecks) {
  const std::string info = kInfo;  // ends on line 8
  // Three values, so a file's total turns odd or even with what precedes this block: 2 + 3 is odd
  // and rejected, 1 + 3 is even and accepted. Evenness is judged over the whole file, not per
  // block.
  const std::string codespace = "1 begincodespacerange\n<00> <80> <81>\nendcodespacerange\n";
  const char* odd = "number codespacerange entries is not even@0";
  struct Case {
    const char* what;
    std::string body;
    std::string expected;
  } cases[] = {
      {"three values", info + codespace, odd},
      {"one value", info + "1 begincodespacerange\n<8140>\nendcodespacerange\n", odd},
      {"odd over two blocks", info + "1 begincodespacerange\n<00> <80>\nendcodespacerange\n" + codespace, odd},
      {"even over two blocks", info + "1 begincodespacerange\n<00>\nendcodespacerange\n" + codespace, ""},
      {"Supplement missing", "begincmap\n/Registry (Adobe) def\n/Ordering (Japan1) def\n", "bad CIDSystemInfo@0"},
      {"CIDSystemInfo first", info + "/Ordering (B) def\n" + codespace, "bad CIDSystemInfo@0"},
      {"XUID before codespace", info + "/XUID [] def\n" + codespace, "empty XUID array@0"},
      {"cidchar without CID", info + "1 begincidchar\n<8140>\nendcidchar\n", "integer expected@11"},
      {"cidrange of one code", info + "1 begincidrange\n<00>\nendcidrange\n", "string expected@11"},
      {"cidrange without CID", info + "1 begincidrange\n<00> <1f>\nendcidrange\n", "integer expected@11"},
      {"notdefrange without CID", info + "1 beginnotdefrange\n<00> <1f>\nendnotdefrange\n",
       "integer expected@11"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.body), c.expected) << c.what;
  // The values pair up across blocks.
  CMap cmap;
  // The four values <00>, <00>, <80>, <81> become the ranges 00 to 00 and 80 to 81, so the first
  // range straddles the two blocks.
  ASSERT_EQ(read(info + "1 begincodespacerange\n<00>\nendcodespacerange\n" + codespace, &cmap), "");
  ASSERT_EQ(cmap.codespace.size(), 2u);
  EXPECT_EQ(cmap.codespace[0].low, 0x00u);
  EXPECT_EQ(cmap.codespace[0].high, 0x00u);
  EXPECT_EQ(cmap.codespace[1].low, 0x80u);
  EXPECT_EQ(cmap.codespace[1].high, 0x81u);
}

TEST_F(CMapTest, ReadsWhatTheConverterNeeds) {
  CMap cmap;
  ASSERT_EQ(read(std::string(kInfo) +
                     "/CMapVersion 1.002 def\n/CMapType 1 def\n/UIDOffset 950 def\n/XUID [1 10 25335] def\n"
                     "/WMode 1 def\n/Parent-H usecmap\n2 begincodespacerange\n<00> <80>\n<8140> <9ffc>\n"
                     "endcodespacerange\n1 beginnotdefrange\n<00> <1f> 231\nendnotdefrange\n"
                     "1 begincidchar\n<8140> 633\nendcidchar\n1 begincidrange\n<20> <7e> 1\nendcidrange\n"
                     "endcmap\n",
                 &cmap),
            "");
  ASSERT_EQ(cmap.CIDSystemInfo.size(), 1u);
  EXPECT_STREQ(cmap.CIDSystemInfo[0].Ordering.c_str(), "Japan1");
  EXPECT_EQ(cmap.CIDSystemInfo[0].Supplement, 2);
  EXPECT_STREQ(cmap.CMapName.c_str(), "Test-H");
  EXPECT_STREQ(cmap.CMapVersion.c_str(), "1.002");
  // The exact value is compared, so a flag bit that the reader drops or adds fails here.
  EXPECT_EQ(cmap.flags, 0x3Fu);
  EXPECT_EQ(cmap.UIDOffset, 950);
  EXPECT_EQ(cmap.XUID.size(), 3u);
  EXPECT_EQ(cmap.WMode, 1);
  // Reading only records the name of the used CMap. No Parent-H file exists in the directory, yet
  // the read succeeds; the lookup belongs to withParents.
  EXPECT_STREQ(cmap.usecmap.c_str(), "Parent-H");
  ASSERT_EQ(cmap.codespace.size(), 2u);
  EXPECT_EQ(cmap.codespace[1].high, 0x9FFCu);
  ASSERT_EQ(cmap.cidchar.size(), 1u);
  EXPECT_EQ(cmap.cidchar[0].code, 0x8140u);
  EXPECT_EQ(cmap.cidchar[0].cid, 633);
  ASSERT_EQ(cmap.notdefrange.size(), 1u);
  EXPECT_EQ(cmap.notdefrange[0].cid, 231);
  // The name Test-H matches no known encoding. ProcessCMapFile gives no mappings for a CMap with
  // this value.
  EXPECT_EQ(cmap.encoding, -1);
  cmap.free();
  EXPECT_TRUE(cmap.cidchar.empty());
}

TEST(CMapNamesTest, EncodingsAndHex) {
  const struct {
    const char* name;
    int id;
  } names[] = {{"RKSJ-H", 2},   {"78-RKSJ-V", 2},   {"X-RKSJ-H", -1}, {"GB-V", 8},
               {"GB-EUC-H", 4}, {"CNS-EUC-V", 7},   {"CNS1-H", 9},    {"Unicode-Test", 1},
               {"UniGB-UCS2-H", -1}};
  // The record is default-constructed, so the name alone has to decide. A prefix is not ignored in
  // general: 78-RKSJ-V gives the same id as RKSJ-H, but X-RKSJ-H gives -1.
  for (const auto& n : names) EXPECT_EQ(getEncoding(CIDSystemInfoRecord(), string(n.name)), n.id) << n.name;
  // Room for the longest result: four bytes as eight hex digits, two angle brackets and the NUL
  // make 11.
  char buffer[11];
  EXPECT_STREQ(hexfmt(0, buffer), "<00>");
  EXPECT_STREQ(hexfmt(0x41, buffer), "<41>");
  EXPECT_STREQ(hexfmt(0x8140, buffer), "<8140>");
  EXPECT_STREQ(hexfmt(0x10000, buffer), "<010000>");
  EXPECT_STREQ(hexfmt(0x8EA2A1A1, buffer), "<8ea2a1a1>");
  // With a byte count the code is padded to that width, while the form without one prints zero as
  // a single byte.
  EXPECT_STREQ(hexfmt(0, 2, buffer), "<0000>");
  // The first byte is the most significant. All four are 0x80 or above, so sign-extending a char
  // would spoil the value.
  EXPECT_EQ(csvalue(lstring("\x8e\xa2\xa1\xa1")), 0x8EA2A1A1u);
}

TEST_F(CMapTest, WrittenCMapsReadBack) {
  CMap cmap;
  cmap.CIDSystemInfo = {{string("Adobe"), string("GB1"), 2}, {string("Other"), string("X(1)"), 0}};
  cmap.CMapName = string("Written-H");
  cmap.CMapType = 1;
  cmap.codespace.push_back({0x0000, 0xFFFF, 2});
  // Neighbouring ranges touch in their codes but not in their CIDs: range 0 ends at CID 1 and
  // range 1 starts at CID 1 again. They cannot be joined into one, so 250 entries must come back.
  for (unsigned i = 0; i < 250; ++i) cmap.cidrange.push_back({0x100 + 2 * i, 0x101 + 2 * i, int(i), 2});
  cmap.cidchar.push_back({0x0000, 7, 2});
  const std::string path = dir_ + "/Written-H";
  cmap.write(filename(path.c_str()));
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find(std::string(ResCMap) + "\n"), 0u);
  // The writer splits the entries into blocks of at most 100, so 250 ranges give two blocks of 100
  // and one of 50.
  EXPECT_NE(text.find("100 begincidrange\n"), std::string::npos);
  EXPECT_NE(text.find("50 begincidrange\n"), std::string::npos);
  EXPECT_NE(text.find("1 begincidchar\n<0000> 7\n"), std::string::npos);
  // Parentheses inside a PostScript string are escaped with a backslash, which the C++ literal
  // doubles.
  EXPECT_NE(text.find("/Ordering (X\\(1\\)) def"), std::string::npos);

  CMap back;
  back.read(filename(path.c_str()));
  EXPECT_EQ(back.CIDSystemInfo.size(), 2u);
  EXPECT_EQ(back.cidrange.size(), 250u);
  EXPECT_EQ(back.cidrange[249].low, 0x100u + 498);
  // The width has to survive the round trip: code 0 would fit in one byte, but it was written as
  // <0000> and must stay two bytes wide.
  EXPECT_EQ(back.cidchar[0].bytes, 2);
  EXPECT_STREQ(GetCMapName(filename(path.c_str())).c_str(), "Written-H");
  EXPECT_THROW(cmap.write(filename((dir_ + "/no/such/dir").c_str())), CMapError);
}

TEST_F(CMapTest, FindingCMapFiles) {
  // The padding puts the name about four kilobytes into the file, so a probe that read only a
  // short head would miss it.
  const std::string header = std::string(ResCMap) + "\n%%" + std::string(4000, 'x') + "\n";
  file("gb", header + "begincmap\n/CMapName /GB-EUC-H def\n");
  file("other", header + "/CMapName /Other-H def");
  file("notcmap", "%!PS-Adobe-3.0\n/CMapName /No def\n");
  file("noname", header);
  file("cut", std::string(ResCMap) + "\n/CMapName /Cut");
  SystemCMapPath path((dir_ + ":/nonexistent").c_str());
  // Only "gb" and "other" count. The other three files fail the probe and are skipped, and the
  // directory that does not exist adds nothing and raises no error.
  EXPECT_EQ(path.count(), 2);
  const filename* gb = path.findCMap(string("GB-EUC-H"));
  ASSERT_NE(gb, nullptr);
  EXPECT_STREQ(gb->full().c_str(), (dir_ + "/gb").c_str());
  EXPECT_EQ(path.findCMap(string("None")), nullptr);
  // Turns the thrown int into a value, with 0 for success, so that each probe failure can be
  // compared by number.
  auto code = [this](const std::string& name) {
    try {
      GetCMapName(filename((dir_ + "/" + name).c_str()));
      return 0;
    } catch (int c) {
      return c;
    }
  };
  EXPECT_EQ(code("notcmap"), 2);
  EXPECT_EQ(code("noname"), 3);
  // The text stops right after "/Cut". With no delimiter behind it the name may be incomplete, so
  // the probe refuses it.
  EXPECT_EQ(code("cut"), 4);
  EXPECT_EQ(code(""), 1);  // the directory itself
}

// Broken links among the CMaps are passed over, wherever they come in the
// directory's order; a CMap reached through a good link is found.
TEST_F(CMapTest, BrokenLinksDoNotHideCMaps) {
  const std::string header = std::string(ResCMap) + "\n";
  for (const char* name : {"A-H", "B-H", "C-H", "D-H", "E-H"})
    file(name, header + "/CMapName /" + name + " def\n");
  const std::string elsewhere = dir_ + "/sub";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
  file("sub/linked", header + "/CMapName /Linked-H def\n");
  // A relative target is resolved from the directory that holds the link, so this one reaches
  // sub/linked whatever the working directory is.
  ASSERT_EQ(symlink("sub/linked", (dir_ + "/good").c_str()), 0);
  // The two links point at each other, so resolving either one never reaches a file.
  ASSERT_EQ(symlink("loop2", (dir_ + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (dir_ + "/loop2").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/cmap", (dir_ + "/dangling").c_str()), 0);
  SystemCMapPath path(dir_.c_str());
  // Five plain files and the one good link. The scan does not descend into "sub", or Linked-H
  // would be counted twice and the total would be 7.
  EXPECT_EQ(path.count(), 6);
  for (const char* name : {"A-H", "B-H", "C-H", "D-H", "E-H", "Linked-H"})
    EXPECT_NE(path.findCMap(string(name)), nullptr) << name;

  // A directory holding none of them still finds none.
  SystemCMapPath empty(elsewhere.c_str());
  EXPECT_EQ(empty.findCMap(string("A-H")), nullptr);
}

}  // namespace
