// The GBK filter: options, the GBK table, and the documents of both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "print/common/pcf.h"
#include "print/common/sink.h"
#include "print/tests/test_util.h"
#include "print/tolgrin/bitmap_writer.h"
#include "print/tolgrin/gbktounicode.h"
#include "print/tolgrin/outline_writer.h"
#include "print/tolgrin/settings.h"
#include "print/tolgrin/ttf_outline.h"

using namespace tolgrin;

namespace {

// KIT_STAGE_DIR must come from the build as a string; the tests read the fonts from below it.
const std::string kGbkDir = std::string(KIT_STAGE_DIR) + "/usr/ventwin/lib/locale/zh.GBK/X11/fonts";

// Runs read_options on a made-up command line and returns its result, with the error text in
// messages when asked for. The arguments die on return, so a caller must not follow s->operand
// afterwards.
bool parse(std::vector<std::string> args, Settings* s, std::string* messages = nullptr) {
  args.insert(args.begin(), "penvraps");
  std::vector<char*> argv;
  // Pointers are taken only after the program name is inserted, because changing the vector later
  // would leave them dangling.
  for (std::string& a : args) argv.push_back(a.data());
  // The array ends with a null as main's does, and the count passed below leaves it out.
  argv.push_back(nullptr);
  char* text = nullptr;
  size_t length = 0;
  std::FILE* err = open_memstream(&text, &length);
  const bool ok = read_options(static_cast<int>(args.size()), argv.data(), s, err);
  // Closing the stream makes text valid to read, so it comes before the copy; the buffer is then
  // freed here.
  std::fclose(err);
  if (messages) *messages = text;
  std::free(text);
  return ok;
}

TEST(TolgrinOptions, Table) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int bitmap, style, paper, length, lines;
    float size;
  };
  // Refused rows still show what was set before the error: "-B -t K" leaves bitmap 1 and style 0.
  // Order matters, as "-t K -B" is accepted and -T switches back to outlines before "-t Hei".
  // Sizes are kept in inches, so 4m becomes 4 / 25.4. A length without a unit counts lines and
  // sets both length and lines, while 28c is 28 / 2.54 = 11.02 and ends as 11.
  const Case cases[] = {
      {{}, true, 0, 0, 0, 11, 0, 0.16f},
      {{"-t", "K", "-B"}, true, 1, 2, 0, 11, 0, 0.16f},
      {{"-B", "-t", "K"}, false, 1, 0, 0, 11, 0, 0.16f},
      {{"-B", "-T", "-t", "Hei"}, true, 0, 3, 0, 11, 0, 0.16f},
      {{"-s", "4m"}, true, 0, 0, 0, 11, 0, 4 / 25.4f},
      {{"-s", "1c"}, true, 0, 0, 0, 11, 0, 1 / 2.54f},
      {{"-s", "0.5i"}, true, 0, 0, 0, 11, 0, 0.5f},
      {{"-s", "0"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-s", "3x"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-B", "-s", "1"}, false, 1, 0, 0, 11, 0, 0.16f},
      {{"-p", "A3"}, true, 0, 0, 1, 11, 0, 0.16f},
      {{"-p", "USLgl"}, true, 0, 0, 5, 11, 0, 0.16f},
      {{"-p", "Letter"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-o", "length=66"}, true, 0, 0, 0, 66, 66, 0.16f},
      {{"-o", "length=28c"}, true, 0, 0, 0, 11, 0, 0.16f},
      {{"-o", "length=12i,width=9i"}, true, 0, 0, 0, 12, 0, 0.16f},
      {{"-o", "width=8"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-o", "length"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-o", "height=3i"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-o", "length=3q"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-h"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"-x"}, false, 0, 0, 0, 11, 0, 0.16f},
      {{"file", "-B"}, true, 0, 0, 0, 11, 0, 0.16f},  // stops at the first operand
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    Settings s;
    EXPECT_EQ(parse(c.args, &s), c.ok);
    EXPECT_EQ(s.bitmap_flag, c.bitmap);
    EXPECT_EQ(s.font_style, c.style);
    EXPECT_EQ(s.paper_type, c.paper);
    EXPECT_EQ(s.paper_length, c.length);
    EXPECT_EQ(s.line_cnt, c.lines);
    EXPECT_FLOAT_EQ(s.char_size, c.size);
  }
  // The operand points into the argument vector, which must outlive it.
  std::vector<std::string> args = {"penvraps", "-r", "a.txt", "b.txt"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Settings s;
  // The count is 4, the strings without the closing null pointer.
  ASSERT_TRUE(read_options(4, argv.data(), &s, stderr));
  EXPECT_EQ(s.filterName, "rotate");
  // With two operands given, the first is the one kept.
  EXPECT_STREQ(s.operand, "a.txt");
}

TEST(TolgrinOptions, SizesTheOutlinesCannotDrawAreRefused) {
  // At 72 points to the inch, 0.01 is 0.72 points, below the limit of 1, and 14i is 1008 points,
  // above the limit of 1000.
  for (const char* size : {"0.01", "14i", "1000c"}) {
    Settings s;
    std::string messages;
    EXPECT_FALSE(parse({"-s", size}, &s, &messages)) << size;
    EXPECT_EQ(messages, std::string("character size out of range (1 to 1000 points): ") + size + "\n");
  }
}

TEST(TolgrinOptions, UsageText) {
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  usage(out);
  std::fclose(out);
  // The comparison is exact, including the blanks before some of the line ends.
  EXPECT_STREQ(text,
               "usage: penvraps  [-r] [-B|[-T [-t S|F|K|H] [-s <n>[i]|<n>m|<n>c] \n"
               "\t\t[-p A3|A4|A5|B5|USLtr|USLgl] \n"
               "\t\t[-o length=<n>i|<n>c|<n> [,width=<n>i|<n>c]]\n"
               "\t\t [filename]\n");
  std::free(text);
}

TEST(GbkToUnicode, Values) {
  // The user-defined areas map to one unbroken run: 0xAAA1 to 0xAFFE holds 6 * 94 = 564 codes,
  // 0xE000 to 0xE233, and 0xF8A1 goes on at 0xE234. The last row holds codes outside the table,
  // such as the trail byte 0x7F, which give 0.
  const struct {
    uint32_t gbk, unicode;
  } cases[] = {
      {0x8140, 0x4E02}, {0xC4E3, 0x4F60}, {0xA1A1, 0x3000}, {0xA892, 0x2641},
      {0xAAA1, 0xE000}, {0xAFFE, 0xE233}, {0xF8A1, 0xE234}, {0xFEFE, 0xE4C5},
      {0xA140, 0xE4C6}, {0xD7FA, 0xE810}, {0xD7FE, 0xE814}, {0xFE50, 0xE815},
      {0x817F, 0},      {0x8040, 0},      {0x813F, 0},      {0xFF40, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GbktoUnicode(c.gbk), c.unicode) << std::hex << c.gbk;
}

// A document written from a file (file mode) or a pipe (standard input).
std::string bitmapDocument(const std::string& text, Settings s, bool fromStdin = false) {
  pfont::PcfBuildPolicy policy;
  policy.planeMask = 0xF;
  policy.reportOutsideEncoding = true;
  pfont::GlyphPlanes planes(policy);
  planes.setFontPath(1, (kGbkDir + "/75dpi/gbksong24.pcf.Z").c_str());
  // fmemopen takes a non-const pointer, but a stream opened with "r" does not write to the text.
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  // The settings were passed by value, so the caller's copy keeps its own flag.
  s.stdinFlag = fromStdin ? 1 : 0;
  pfont::StringSink out;
  BitmapWriter w(out, s, planes);
  w.print_file(in, text.size());
  std::fclose(in);
  return out.text;
}

// Counts matches that do not overlap. The searched text must not be empty, or the position would
// never advance.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The number of line feeds that fit on the first page.
int linesOnFirstPage(const std::string& doc) {
  // Looks only at the text before the first page end, where each line feed has closed one string.
  const size_t end = doc.find("grestore showpage");
  return static_cast<int>(countOf(doc.substr(0, end), ") S\n"));
}

TEST(TolgrinBitmap, PageBreaksPerPaper) {
  // 200 lines are more than a page holds in any of the layouts counted here, so the first page is
  // always full.
  const std::string lines(200, '\n');
  Settings a4;
  EXPECT_EQ(linesOnFirstPage(bitmapDocument(lines, a4)), 63);
  Settings a3;
  a3.paper_type = 1;
  EXPECT_EQ(linesOnFirstPage(bitmapDocument(lines, a3)), 72);
  Settings counted;
  // The same pair of values that "-o length=66" sets.
  counted.line_cnt = counted.paper_length = 66;
  EXPECT_EQ(linesOnFirstPage(bitmapDocument(lines, counted)), 66);
  Settings rotated;
  rotated.filterName = "rotate";
  const std::string doc = bitmapDocument("x\n", rotated);
  EXPECT_NE(doc.find("%%Page: 1\ngsave\n90 rotate 0 -610 translate\n50 550 M (x) S\n"), std::string::npos);
}

TEST(TolgrinBitmap, FrequentCharactersArePredefined) {
  // 你 twice, 好 once, a pair with a bad trail byte, and ASCII.
  const std::string text = "\xc4\xe3\xba\xc3\xc4\xe3\x81\x30x\n";
  // The characters stand at 50, 60 and 70, and x follows at 80, so the pair with the bad trail
  // byte takes up no columns.
  const std::string doc = bitmapDocument(text, Settings{});
  EXPECT_EQ(countOf(doc, "/C1c4e3 { H {<"), 1u);
  EXPECT_EQ(countOf(doc, " C1c4e3\n"), 2u);
  EXPECT_EQ(countOf(doc, "60 758  H {<"), 1u) << "a character used once is drawn in place";
  // The trail byte 0x30 is the digit 0, which would open a string if it were treated as text.
  EXPECT_EQ(countOf(doc, "(0"), 0u) << "the bad pair and its trail byte are dropped";
  EXPECT_NE(doc.find("80 750 M (x) S"), std::string::npos);
  const std::string prolog_end = "%%EndProlog\n\n/C1c4e3";
  // The definition comes straight after the prolog, before the first page begins.
  EXPECT_NE(doc.find(prolog_end), std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - 31), "(x) S\ngrestore showpage\n\n%%EOF\n");
}

TEST(TolgrinBitmap, StandardInputDefinesOnFirstUseUpTo255) {
  std::string text;
  std::vector<std::string> codes;
  // A lead byte covers 94 trail bytes, so 256 different characters take two full rows and 68 of
  // the third.
  for (int lead = 0xB0; lead <= 0xB2 && codes.size() < 256; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE && codes.size() < 256; ++trail) {
      codes.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  for (const std::string& c : codes) text += c;
  // Repeats the 256th character, which has no definition, and the first, which has one.
  text += codes[255] + codes[0];
  const std::string doc = bitmapDocument(text, Settings{}, true);
  // The 256 different characters yield 255 definitions. The last is drawn in place twice, and the
  // first is called by name twice.
  EXPECT_EQ(countOf(doc, "} I R } def\n"), 255u);
  EXPECT_EQ(countOf(doc, "  H {<"), 2u) << "the 256th character is drawn in place each time";
  EXPECT_EQ(countOf(doc, " C1b0a1\n"), 2u);
}

TEST(TolgrinBitmap, PostScriptIsCopied) {
  const std::string ps = "%!PS\nshowpage\n";
  // Input starting with %! comes out byte for byte, with no prolog or page added, whether it is
  // read as a file or as standard input.
  EXPECT_EQ(bitmapDocument(ps, Settings{}), ps);
  EXPECT_EQ(bitmapDocument(ps, Settings{}, true), ps);
}

std::string outlineDocument(const std::string& text, Settings s, bool fromStdin = false) {
  TrueTypeOutlines font;
  // A helper that returns a value cannot use ASSERT, so a failed load is recorded and the function
  // carries on.
  EXPECT_EQ(font.LoadSrcTTFFileInit((kGbkDir + "/TrueType/songti.ttf").c_str()), kLoaded);
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  s.stdinFlag = fromStdin ? 1 : 0;
  pfont::StringSink out;
  OutlineWriter w(out, s, font);
  // The size goes from inches to whole points and is cut down: 0.16 * 72 = 11.52 becomes 11.
  w.send_to_ps(in, text.size(), static_cast<int>(s.char_size * 72));
  std::fclose(in);
  return out.text;
}

TEST(TolgrinOutline, Layout) {
  const std::string doc = outlineDocument("a\nb\tc\x0c", Settings{});
  // 11 points: first baseline 739, lines 16 points apart.
  EXPECT_NE(doc.find("50 739 H "), std::string::npos);
  // The second baseline is 739 - 16 = 723.
  EXPECT_NE(doc.find("50 723 H "), std::string::npos);
  // b at column 0, then a tab of 7 columns: x + 5 + 3 x 11.
  EXPECT_NE(doc.find("88 723 H "), std::string::npos);
  // A final form feed closes its page once, with no empty page after it.
  EXPECT_EQ(doc.substr(doc.size() - 9), "R\n\n%%EOF\n");
  // One page end for one page start, although the text itself closes the page before the input
  // runs out.
  EXPECT_EQ(countOf(doc, "R\n"), 1u);
  EXPECT_EQ(countOf(doc, "%%Page:"), 1u);

  Settings rotated;
  // The outline writer takes its orientation from rotate_flag, whereas the bitmap test sets
  // filterName.
  rotated.rotate_flag = 1;
  EXPECT_NE(outlineDocument("x", rotated).find("%%Page: 1\ngsave \n90 rotate 0 -599 translate\n50 539 H "),
            std::string::npos);
  const std::string tab = outlineDocument("abc\td", Settings{});
  // Three letters of 5 points bring x to 65, and the tab adds 2 * 11 to reach 87.
  EXPECT_NE(tab.find("87 739 H "), std::string::npos) << "tab at column 3 moves by 2 x size";
}

TEST(TolgrinOutline, PredefinedAndInPlace) {
  const std::string doc = outlineDocument("\xc4\xe3\xc4\xe3  \xba\xc3", Settings{});
  EXPECT_EQ(countOf(doc, "/Cc4e3 { H "), 1u);
  // The step between the two is the character size, 11 points.
  EXPECT_NE(doc.find("50 739 Cc4e3 61 739 Cc4e3 "), std::string::npos);
  // Spaces are not counted and advance by half the size; this font's space
  // is not glyph 3, so it is placed, with an empty outline.
  EXPECT_NE(doc.find("72 739 H K 77 739 H K "), std::string::npos);
  EXPECT_NE(doc.find("82 739 H "), std::string::npos) << "a character used once is drawn in place";
}

TEST(TolgrinOutline, StandardInputDefinesOnFirstUse) {
  const std::string doc = outlineDocument("\xc4\xe3\xc4\xe3", Settings{}, true);
  EXPECT_EQ(countOf(doc, "/Cc4e3 { H "), 1u);
  // The definition stands directly before its first use, and the second use only calls the name.
  EXPECT_NE(doc.find("K }def 50 739 Cc4e3 61 739 Cc4e3 "), std::string::npos);
  // Empty input must not open a page, so there is none to close.
  EXPECT_EQ(outlineDocument("", Settings{}, true).find("R\n"), std::string::npos);
}

}  // namespace
