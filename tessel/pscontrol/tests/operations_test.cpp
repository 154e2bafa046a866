// Tests of the printer-control operations on an in-memory printer stream:
// the exact templates and the password's places, the sample page, the font
// downloads, CMap selection, and the names the operations refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "capture.h"
#include "tessel/drivers/tests/pfb.h"
#include "tessel/drivers/streams.h"
#include "kit/scratch_dir.h"
#include "tessel/pscontrol/psops.h"

using tessel::BasicDataStream;
using tessel::string;

namespace {

// The search resumes one character after the last hit, so overlapping matches count too: "aa"
// occurs twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(OperationsTest, TemplatesCarryThePasswordUnchanged) {
  CaptureStream out;
  tessel::Reset(&out, string("(se cret)"), nullptr);
  // The password goes in as PostScript source, not as text to be quoted: a string brings its own
  // parentheses, while a number such as 0 stands bare. It must appear in both branches, for level
  // 1 and for level 2 printers.
  EXPECT_EQ(out.written,
            "languagelevel 2 lt {serverdict begin (se cret) exitserver} {true (se cret) startjob "
            "pop} ifelse systemdict /quit get exec");
  out.written.clear();
  tessel::UndefineFont(&out, string("Courier"), string("0"), nullptr);
  EXPECT_EQ(out.written,
            "true 0 startjob not {/startjob errordict /invalidaccess get exec} if /Courier undefinefont\n");
  out.written.clear();
  tessel::UndefineResource(&out, string("UniJIS-UTF16-H"), string("0"), string("CMap"), nullptr);
  // Cutting after the first "if " drops the startjob preamble, which the UndefineFont check above
  // spells out in full.
  EXPECT_EQ(out.written.substr(out.written.find("if ") + 3), "/UniJIS-UTF16-H /CMap undefineresource\n");
  out.written.clear();
  tessel::CIDDelete(&out, string("Foo-Bar"), nullptr);
  // This operation takes no password. The "stopped pop" catches an error of deletefile and
  // discards the result, so a file that is not there does not end the job.
  EXPECT_EQ(out.written, "{(Resource/CIDFont/Foo-Bar) deletefile} stopped pop\n");
}

TEST(OperationsTest, ProgressReportsStartAndEnd) {
  // A lambda converts to the plain function pointer ProgressCallback only if it captures nothing,
  // so the record has static storage. It is cleared because it would otherwise keep the text of an
  // earlier run in the same process.
  static std::string seen;
  seen.clear();
  CaptureStream out;
  tessel::InitializeDisk(&out, string("0"), [](int p) { seen += std::to_string(p) + " "; });
  EXPECT_EQ(seen, "0 100 ");
  EXPECT_NE(out.written.find("statusdict begin 0 1 initializedisk end"), std::string::npos);
}

TEST(OperationsTest, NamesFromOutsideAreCheckedOrEscaped) {
  CaptureStream out;
  // Each of these would change the program if pasted in: a parenthesis ends a string, a slash
  // starts a new name, a blank splits the name, and a percent sign starts a comment.
  const char* badNames[] = {"Foo) show (x", "a/b", "", "A B", "x%y"};
  for (const char* bad : badNames) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(tessel::UndefineFont(&out, string(bad), string("0"), nullptr), BasicDataStream::error);
    EXPECT_THROW(tessel::PrintFontSampleSB(&out, string(bad), 0, 612, 792, nullptr),
                 BasicDataStream::error);
  }
  for (const char* bad : {"../x", "a/b", "..", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(tessel::DiskDelete(&out, string(bad), nullptr), BasicDataStream::error);
    EXPECT_THROW(tessel::CMapDelete(&out, string(bad), nullptr), BasicDataStream::error);
  }
  // One stream serves all the refused calls, so this shows that the names are checked before the
  // first byte goes out and no half program reaches the printer.
  EXPECT_TRUE(out.written.empty());
  // Bytes outside printable ASCII become three octal digits: 0xE9 is 233, or 3*64 + 5*8 + 1, hence
  // \351.
  EXPECT_STREQ(tessel::escapedPSString(string("a(b)\\c\n\xE9")).c_str(), "a\\(b\\)\\\\c\\012\\351");
  tessel::PrintFontList(&out, string("Room (2)"), 612, 792, nullptr);
  EXPECT_NE(out.written.find("/Title (Room \\(2\\)) def"), std::string::npos);
}

TEST(OperationsTest, SamplePageLabels) {
  for (int hex : {0, 1}) {
    CaptureStream out;
    tessel::PrintFontSampleSB(&out, string("Courier"), hex, 612, 792, nullptr);
    const std::string& w = out.written;
    EXPECT_NE(w.find("%%Title: Resident Font Dump"), std::string::npos);
    // The prolog's graybox takes x, y, width and height and leaves .88 for setgray. With y as the
    // top edge, the box spans x 20 to 582 and y 772 down to 732, inside the 612 by 792 page.
    EXPECT_NE(w.find(".88 20 772 562 40 graybox\n"), std::string::npos);
    EXPECT_NE(w.find("(Created with Quorvin Font Downloader 2.0.363) show\n"), std::string::npos);
    // The same character, A, is labelled 41 in hexadecimal or 65 in decimal.
    EXPECT_NE(w.find(hex ? "(41) show\n" : "(65) show\n"), std::string::npos);
    // Codes 0x20 to 0xFF make 224 samples, which is 14 font settings of 16 samples each. Samples
    // are hex strings ending in ">", so the labels in parentheses are not counted.
    EXPECT_EQ(count(w, "/Courier findfont 28 scalefont setfont\n"), 14u);
    EXPECT_EQ(count(w, "> show\n"), 224u);
    EXPECT_NE(w.find("<20> show\n"), std::string::npos);
    EXPECT_NE(w.find("<FF> show\n"), std::string::npos);
    EXPECT_NE(w.find("30 662 moveto\n"), std::string::npos);  // first label, y = 792 - 140
    EXPECT_EQ(w.substr(w.size() - 9), "showpage\n");
  }
}


TEST(OperationsTest, DiskDownloadOfAPfb) {
  kit::ScratchDir dir;
  // PostScript needs no blank between a key and a name that starts with a slash, so both spellings
  // must give the disk file fonts/Kit-Roman.
  for (const char* header : {"/FontName /Kit-Roman def\n", "/FontName/Kit-Roman def\n"}) {
    SCOPED_TRACE(header);
    std::string ascii = std::string("%!FontType1-1.0: Kit-Roman\n") + header + "eexec\n";
    std::string pfb = pfbSegment(1, ascii) + pfbSegment(2, "\x01\x02") + pfbSegment(3, "");
    tessel::file font(tessel::filename(dir.write("kit.pfb", pfb).c_str()), tessel::file::readonly);
    CaptureStream out;
    tessel::DiskDownloadT1(&out, font, string("0"), nullptr);
    const std::string& w = out.written;
    EXPECT_EQ(w.find("true 0 startjob"), 0u);
    EXPECT_NE(w.find("/fd (fonts/Kit-Roman) (w) file def\n"), std::string::npos);
    // The clear text passes unchanged and the two binary bytes become the hex digits 0102. The
    // single reopen must follow directly after the font data.
    EXPECT_NE(w.find(ascii + "0102\n<reopen>"), std::string::npos);
    EXPECT_EQ(out.reopens, 1);
  }
  // Without a FontName nothing is sent.
  tessel::file plain(tessel::filename(dir.write("none.pfa", "%!PS\n/Foo 1 def\n").c_str()),
                     tessel::file::readonly);
  CaptureStream out;
  tessel::DiskDownloadT1(&out, plain, string("0"), nullptr);
  EXPECT_TRUE(out.written.empty());
}

TEST(OperationsTest, RamDownloadDecodesPfb) {
  // The reader gets an explicit length because PFB segment headers contain zero bytes. The text
  // segment comes through as it is, and the byte FF as two uppercase digits on a line of their
  // own.
  std::string pfb = pfbSegment(1, "%!A\n") + pfbSegment(2, "\xFF") + pfbSegment(3, "");
  tessel::MemoryReader font(reinterpret_cast<unsigned char*>(&pfb[0]), static_cast<unsigned>(pfb.size()));
  CaptureStream out;
  tessel::RAMDownloadT1(&out, &font, string("0"), nullptr);
  EXPECT_EQ(out.written.substr(out.written.find("if ") + 3), "%!A\nFF\n");
}

const char kCMapTemplate[] =
    "%!PS-Adobe-3.0 Resource-CMap\n"
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\nbegincmap\n"
    "/CIDSystemInfo 3 dict dup begin\n"
    "  /Registry (Adobe) def\n  /Ordering (Japan1) def\n  /Supplement 2 def\nend def\n"
    "/CMapName /NAME def\nendcmap\n";

// The search is case-sensitive, so it passes over "CMapName" and hits the placeholder.
std::string cmapNamed(const std::string& name) {
  std::string text = kCMapTemplate;
  return text.replace(text.find("NAME"), 4, name);
}

TEST(OperationsTest, SendAllCMapsSendsOnlyWhatThePrinterLacks) {
  kit::ScratchDir dir;
  // Of these entries just Lack-H may be sent. The hidden file is a valid CMap that the printer
  // lacks, so it would raise the count below to 2 if dot files were taken.
  dir.write("Have-H", cmapNamed("Have-H"));
  dir.write("Lack-H", cmapNamed("Lack-H"));
  dir.write("notes.txt", "no CMap here\n");
  dir.write(".hidden", cmapNamed("Hidden-H"));
  mkdir(dir.file("subdir").c_str(), 0755);
  CaptureStream out;
  // The scripted answer has the form the query prints, each name in parentheses, with ### as the
  // end. Other-V has no file here and must have no effect.
  out.answer = "(Have-H)(Other-V)###";
  // Directories are separated by colons, and one that does not exist is passed over without an
  // error.
  tessel::SendAllCMaps(&out, string("0"), string((dir.path() + ":/nonexistent").c_str()), 0);
  EXPECT_EQ(out.written.find("(*) {(\\() print print (\\)) print} =string /CMap resourceforall"), 0u);
  EXPECT_EQ(count(out.written, "/inf currentfile /ASCII85Decode filter def"), 1u);
  EXPECT_NE(out.written.find("/fd (Resource/CMap/Lack-H) (w) file def"), std::string::npos);
  EXPECT_EQ(out.written.substr(out.written.size() - 3), "~>\n");
}

TEST(OperationsTest, PropertiesWithoutEndMarkAreAnError) {
  CaptureStream out;
  out.answer = "(3010)\n(Kit)\n###";
  EXPECT_STREQ(tessel::GetProperties(&out, nullptr).c_str(), "(3010)\n(Kit)\n###");
  CaptureStream broken;
  // The answer starts well but stops without ###, so the part already received must not be
  // returned as if it were complete.
  broken.answer = "(3010)\n%%[ Error: undefined ]%%<-eof->";
  try {
    tessel::GetProperties(&broken, nullptr);
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 7);
  }
}

}  // namespace
