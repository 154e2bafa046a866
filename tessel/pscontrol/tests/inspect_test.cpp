// Tests of the file inspection: file types, the PostScript value
// extractors, the header line scanner, the token scanners of CID fonts and
// CMaps, and the Type 1 header scanner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kit/scratch_dir.h"
#include "tessel/pscontrol/inspect.h"
#include "tessel/pscontrol/type1info.h"

using tessel::string;

namespace {

// Fills the head with spaces to a fixed size. The default of 1200 bytes lies above the 1024 that
// FileTypes uses as its limit, so a case that gives no size is judged by its content and not by
// its length.
std::string padded(const std::string& head, size_t size = 1200) {
  std::string s = head;
  s.resize(size, ' ');
  return s;
}

TEST(InspectTest, FileTypes) {
  kit::ScratchDir dir;
  struct Case {
    const char* name;
    std::string data;
    int type;
  };
  // The pairs differ in one respect each: c.ttf has the bytes of a.ttf but is 800 long, and g.ttf
  // has the text of f.t42 under another extension; both must give -1. The explicit lengths 4 and
  // 32 are needed because the data holds zero bytes, at which a plain literal would end. In j.ps
  // the zero stands before the resource comment, and the type is then -1 where i.ps gives 5.
  const Case cases[] = {
      {"a.ttf", padded(std::string("\0\1\0\0", 4)), 0},
      {"b.TTF", padded("true"), 0},
      {"c.ttf", padded(std::string("\0\1\0\0", 4), 800), -1},
      {"d.pfa", padded("%!PS-AdobeFont-1.0: X"), 1},
      {"e.pfb", padded("\x80\x01xxxx"), 2},
      {"f.t42", padded("%!PS-TrueTypeFont-1.0"), 3},
      {"g.ttf", padded("%!PS-TrueTypeFont-1.0"), -1},
      {"h", padded("%!PS\n%%BeginResource: CIDFont (X)\n"), 4},
      {"i.ps", padded("%!PS\n%%BeginResource: CMap (X)\n"), 5},
      {"j.ps", padded(std::string("%!PS\n\0%%BeginResource: CMap (X)\n", 32)), -1},
      {"k.pfa", padded("%!PS-Adobe-3.0"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tessel::file f(tessel::filename(dir.write(c.name, c.data).c_str()), tessel::file::readonly);
    EXPECT_EQ(tessel::GetFontType(f), c.type);
    if (c.data.size() >= 1024) {
      // The caller can go on reading from the start, since the type check must leave the read
      // position at 0. The 800-byte case is left out of this promise.
      EXPECT_EQ(f.readpos(), 0);
    }
  }
}

TEST(InspectTest, Extractors) {
  // The number is where the search for the value starts: "/Registry " is 10 characters long, so 10
  // leads to the parenthesis. Inner parentheses belong to the value, an unclosed string gives what
  // there is, and a value of the wrong kind gives an empty string.
  EXPECT_STREQ(tessel::ExtractPSString(string("/Registry (Adobe) def"), 10).c_str(), "Adobe");
  EXPECT_STREQ(tessel::ExtractPSString(string("/Registry (A(d)o) def"), 10).c_str(), "A(d)o");
  EXPECT_STREQ(tessel::ExtractPSString(string("/Registry (Open"), 10).c_str(), "Open");
  EXPECT_STREQ(tessel::ExtractPSString(string("/Registry Adobe"), 10).c_str(), "");
  EXPECT_STREQ(tessel::ExtractPSToken(string("/Supplement   4 def"), 12).c_str(), "4");
  EXPECT_STREQ(tessel::ExtractPSName(string("/CMapName /GB-EUC-H def"), 9).c_str(), "GB-EUC-H");
  EXPECT_STREQ(tessel::ExtractPSName(string("/CMapName GB def"), 9).c_str(), "");
}

TEST(InspectTest, HeaderLineScanner) {
  kit::ScratchDir dir;
  std::string cid =
      "%!PS-Adobe-3.0 Resource-CIDFont\n"
      "   /CIDFontName /Kit-Mincho def   \n"
      "/CIDSystemInfo 3 dict dup begin\n"
      "  /Registry (Adobe) def\n  /Ordering (Japan1) def\n  /Supplement 6 def\nend def\n";
  tessel::file f(tessel::filename(dir.write("cid", cid).c_str()), tessel::file::readonly);
  string registry(""), ordering(""), supplement(""), name("");
  // The result is 1 when all four values are found. Blanks before a key and after its line do no
  // harm.
  EXPECT_EQ(tessel::GetCIDInfo(f, registry, ordering, supplement, name), 1);
  EXPECT_STREQ(registry.c_str(), "Adobe");
  EXPECT_STREQ(ordering.c_str(), "Japan1");
  EXPECT_STREQ(supplement.c_str(), "6");
  EXPECT_STREQ(name.c_str(), "Kit-Mincho");

  // A key that is not at the start of its line is not seen.
  tessel::file g(tessel::filename(dir.write("cmap", "x /Registry (Adobe) def\n/Ordering (Q) def\n").c_str()),
                 tessel::file::readonly);
  // The outputs start empty, so a value that is not found can be told from one that is. Ordering
  // is still filled in although the result is 0: a missing key does not stop the others.
  string r(""), o(""), s(""), n("");
  EXPECT_EQ(tessel::GetCMapInfo(g, r, o, s, n), 0);
  EXPECT_STREQ(r.c_str(), "");
  EXPECT_STREQ(o.c_str(), "Q");
}

TEST(InspectTest, TokenScanners) {
  kit::ScratchDir dir;
  // Here several keys share one line, which these scanners must accept, unlike the line scanner
  // above. Scanning ends at /StartData, so the notice behind it stays empty.
  tessel::filename cid(dir.write("cid",
      "/CIDFontName /Kit-Gothic def /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) "
      "/Supplement 4 >> def /StartData /Notice (never reached)\n").c_str());
  string name(""), registry(""), ordering(""), notice("");
  int supplement = -1;
  tessel::GetCIDProps(cid, name, registry, ordering, supplement, notice);
  EXPECT_STREQ(name.c_str(), "Kit-Gothic");
  EXPECT_STREQ(ordering.c_str(), "GB1");
  EXPECT_EQ(supplement, 4);
  EXPECT_STREQ(notice.c_str(), "");

  tessel::filename cmap(dir.write("cmap",
      "%!PS-Adobe-3.0 Resource-CMap\n%%Copyright:  One  \n%%Copyright: Two\n"
      "/CMapName /Kit-H def /CIDSystemInfo << /Registry (Adobe) /Ordering (Korea1) "
      "/Supplement 1 >> def\n").c_str());
  string copyright("");
  tessel::GetCMapProps(cmap, name, registry, ordering, supplement, copyright);
  EXPECT_STREQ(name.c_str(), "Kit-H");
  EXPECT_EQ(supplement, 1);
  EXPECT_STREQ(copyright.c_str(), "One\r\nTwo\r\n");

  struct Bad {
    const char* text;
    int code;
  };
  // The codes are thrown as plain int: 2 for a name without its slash, 1 for a slash with no name
  // behind it, 3 for a supplement that is not a number, 4 for a registry that is not a string.
  const Bad bad[] = {{"/CMapName Kit def", 2}, {"/CMapName / (x)", 1},
                     {"/Supplement (x)", 3}, {"/Registry 5", 4}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    tessel::filename f(dir.write("bad", b.text).c_str());
    try {
      tessel::GetCMapProps(f, name, registry, ordering, supplement, copyright);
      FAIL();
    } catch (int code) {
      EXPECT_EQ(code, b.code);
    }
  }
}

TEST(InspectTest, Type1Header) {
  kit::ScratchDir dir;
  // The notice has parentheses inside its string, and the second FullName comes after eexec, where
  // scanning must have stopped; otherwise "Hidden" would replace "Kit Regular".
  std::string pfa =
      "%!PS-AdobeFont-1.0: Kit-Regular 001.000\n"
      "%%Title: Kit\n"
      "/FontInfo 10 dict dup begin\n"
      " /FullName (Kit Regular) readonly def\n"
      " /FamilyName (Kit) readonly def\n"
      " /Notice (Copyright (c) Kit) readonly def\n"
      "end readonly def\n"
      "/FontName /Kit-Regular def\n/FontType 1 def\n/UniqueID 42 def\n"
      "currentfile eexec\n/FullName (Hidden) def\n";
  tessel::t1FontInfo* info = tessel::getType1FontInfo(dir.write("kit.pfa", pfa).c_str());
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->FontName, "Kit-Regular");
  EXPECT_STREQ(info->FullName, "Kit Regular");
  EXPECT_STREQ(info->FamilyName, "Kit");
  EXPECT_STREQ(info->Notice, "Copyright (c) Kit");
  EXPECT_STREQ(info->FontType, "1");
  EXPECT_STREQ(info->UniqueID, "42");
  tessel::deallocateType1FontInfo(info);

  // The name runs up to the last byte with no blank behind it, and must still be delivered. A key
  // that never came leaves its field null.
  info = tessel::getType1FontInfo(dir.write("end.pfa", "/FontName /AtTheEnd").c_str());
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->FontName, "AtTheEnd");
  EXPECT_EQ(info->FullName, nullptr);
  tessel::deallocateType1FontInfo(info);

  EXPECT_EQ(tessel::getType1FontInfo(dir.write("empty.pfa", "").c_str()), nullptr);
  EXPECT_EQ(tessel::getType1FontInfo(dir.file("missing").c_str()), nullptr);
  tessel::deallocateType1FontInfo(nullptr);

  // A FIFO or a device acts as a missing file, at once.
  const std::string fifo = dir.file("fifo.pfa");
  // Opening a FIFO that has no writer can block, and the devices deliver bytes without end. The
  // alarm kills the process after 10 seconds instead of letting the run hang; alarm(0) cancels it
  // so that it can't strike a later test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(10);
  for (const char* path : {fifo.c_str(), "/dev/zero", "/dev/urandom"})
    EXPECT_EQ(tessel::getType1FontInfo(path), nullptr) << path;
  alarm(0);
}

}  // namespace
