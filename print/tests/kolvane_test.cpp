// The Thai text filter: layouts of TIS-620 text (made from UTF-8 by glibc's
// TIS-620 converter), the output-code file, options and texts.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "print/kolvane/kolvane.h"
#include "print/tests/test_util.h"

using namespace kolvane;

namespace {

// Turns UTF-8 literals into TIS-620 bytes, lays them out with ThaiLayout and compares the result
// byte for byte. A layout test loads an output-code table with read_codefile first, since thai3ln
// and thai1ln write their text through it. The other tests feed read_codefile good and malformed
// files, pass argument lists to initargument and capture the usage and help texts in memory.
std::string tis(const std::string& utf8) {
  iconv_t cd = iconv_open("TIS-620", "UTF-8");
  // A Thai letter takes three bytes in UTF-8 and one in TIS-620, so this is more than enough, and
  // the four extra bytes cover empty input.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* ip = const_cast<char*>(utf8.data());
  char* op = out.data();
  size_t il = utf8.size(), ol = out.size();
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
  // string.
  EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  // iconv lowers ol by each byte it writes, so the difference is the written length: two Thai
  // letters are 6 bytes in, 16 in the buffer, 14 left over and 2 kept.
  out.resize(out.size() - ol);
  return out;
}

const std::string kIdentity = std::string(KIT_STAGE_DIR) + "/usr/lib/lp/files/TAC11X11.COD";

// thai3ln returns its three lines as one string, so a line end has to be part of each argument
// wherever the input had one.
std::string threeLines(const std::string& above, const std::string& base, const std::string& below) {
  return above + base + below;
}

TEST(Kolvane, ThreeLineCases) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string ko = tis("ก");
  // The three parts of an expected value have the same number of columns: a column without a mark
  // gets a blank above and below. One layout object serves all the cases, so state left over from
  // one text would spoil the next.
  const Case cases[] = {
      {"consonant, sara i, mai ek: one column, combined code above", tis("กิ่"),
       threeLines("\x84", ko, " ")},
      {"above vowel at the line start before a tone mark", tis("ิ่"), threeLines(" ", "\x84", " ")},
      {"below vowel after a blank takes its own column", tis(" ุ"), threeLines("  ", " " + tis("ุ"), "  ")},
      {"below vowel and tone mark on one consonant", tis("กุ้\n"),
       threeLines(tis("้") + "\n", ko + "\n", tis("ุ") + "\n")},
      {"thanthakhat combines with sara i", tis("กิ์"), threeLines("\x88", ko, " ")},
      // Maitaikhu keeps no consonant flag after sara i: a column of its own.
      {"maitaikhu after sara i", "\xa1\xd4\xe7", threeLines("\xd4 ", ko + "\xe7", "  ")},
      {"sara am stays on the base line", tis("กำ\n"), threeLines("  \n", ko + tis("ำ") + "\n", "  \n")},
      {"form feed ends the three lines", tis("ก") + "\f", threeLines(" \n", ko + "\n", " \f")},
      {"tab copied to every line", "a\tb\n", threeLines(" \t \n", "a\tb\n", " \t \n")},
  };
  Options options;
  ThaiLayout layout(options);
  ASSERT_EQ(layout.read_codefile(kIdentity), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layout.thai3ln(c.text), c.expected);
  }
}

// Each expected line is 8 columns wide: 2 of indent, 2 consonants, the trigger, 2 fillers and the
// x. The marks take no column of their own here, which is what the fillers make up for.
TEST(Kolvane, IndentAndCompensation) {
  Options options;
  options.indent = 2;
  options.trigger = "|";
  options.compensation = '.';
  ThaiLayout layout(options);
  ASSERT_EQ(layout.read_codefile(kIdentity), 0);
  // Two marks before the trigger: two filler columns right after it.
  EXPECT_EQ(layout.thai3ln(tis("กิกุ|x\n")),
            threeLines("  " + tis("ิ") + "     \n", "  " + tis("กก") + "|..x\n", "   " + tis("ุ") + "    \n"));
  // On one line the marks stay behind their consonants in input order, while the indent and the
  // two fillers are the same as in the three-line layout.
  options.oneLine = true;
  EXPECT_EQ(layout.thai1ln(tis("กิกุ|x\n")), "  " + tis("กิกุ") + "|..x\n");
  // With default options the mark before the bar brings no filler and there is no indent, so the
  // text comes out as it went in.
  Options noTrigger;
  ThaiLayout plain(noTrigger);
  ASSERT_EQ(plain.read_codefile(kIdentity), 0);
  EXPECT_EQ(plain.thai1ln(tis("กิ|x")), tis("กิ") + "|x");
}

class CodeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = printtest::scratchDir("kolvane"); }
  void TearDown() override { printtest::removeDir(dir); }
  // Each call overwrites the same file and hands back the status of read_codefile unchanged, 0 for
  // success.
  int load(const std::string& text, ThaiLayout* layout) {
    printtest::writeFile(dir + "/code", text);
    return layout->read_codefile(dir + "/code");
  }
  std::string dir;
  Options options;
};

TEST_F(CodeFileTest, ParseAndRefusal) {
  std::string rows;
  for (int r = 0; r < 16; ++r) {
    for (int k = 0; k < 16; ++k) {
      char v[4];
      // Flipping bit 0x20 makes each entry differ from its index and from the other entries, so a
      // skipped or shifted entry shows up. Two digits, a blank and the closing null fill the four
      // bytes exactly.
      std::snprintf(v, sizeof v, "%02X ", (r * 16 + k) ^ 0x20);
      rows += v;
    }
    // A comment after a full row is accepted, unlike the one inside the flag line below.
    rows += r == 0 ? "! control bytes moved\n" : "\n";
  }
  struct Case {
    const char* name;
    std::string text;
    int result;
  };
  const Case cases[] = {
      {"flags only", "CC LG UM EX TN SP\n", 0},
      {"dashes", "-- -- -- -- -- --\n", 0},
      {"SX in place of SP", "CC LG UM EX TN SX\n", kCodeFileError},
      {"short flag line", "CC LG UM EX TN\n", kCodeFileError},
      {"comment inside the flags", "CC LG UM ! EX TN SP\n", kCodeFileError},
      {"first line without line end", "CC LG UM EX TN SP", kCodeFileError},
      {"empty file", "", kCodeFileError},
      {"full table", "CC LG UM EX TN SP\n" + rows, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new layout for each case keeps a refused file from leaving anything behind for the next.
    ThaiLayout layout(options);
    EXPECT_EQ(load(c.text, &layout), c.result);
  }
  ThaiLayout missing(options);
  EXPECT_EQ(missing.read_codefile(dir + "/none"), kCodeFileError);
  // Opening a FIFO blocks until a writer comes and /dev/zero never ends, so the ten seconds cover
  // both reads together.
  alarm(10);
  for (const std::string& path : printtest::nonRegularFiles(dir)) {
    ThaiLayout special(options);
    EXPECT_EQ(special.read_codefile(path), kCodeFileError) << path;
  }
  // A pending alarm would kill the process during a later test.
  alarm(0);

  ThaiLayout layout(options);
  ASSERT_EQ(load("CC LG UM EX TN SP\n" + rows, &layout), 0);
  EXPECT_EQ(layout.code(0x09), 0x29);
  EXPECT_EQ(layout.code(0xFF), 0xDF);
  options.oneLine = true;
  // Tab 0x09 becomes 0x29, the closing parenthesis, and line feed 0x0A becomes 0x2A, the asterisk,
  // so the line end itself is replaced.
  EXPECT_EQ(layout.thai1ln("\t\n"), ")*") << "-x maps control bytes too";

  ThaiLayout cut(options);
  // Without its line end the whole sixteenth row is dropped, yet loading still succeeds: 0xEF
  // closes row fifteen and is read, 0xF0 opens the lost row and stays 0.
  const std::string lastUnended = rows.substr(0, rows.size() - 1);
  ASSERT_EQ(load("CC LG UM EX TN SP\n" + lastUnended, &cut), 0);
  EXPECT_EQ(cut.code(0xEF), 0xCF);
  EXPECT_EQ(cut.code(0xF0), 0) << "a last line without line end is not read";
}

TEST(Kolvane, Arguments) {
  struct Case {
    std::vector<std::string> args;
    ArgsResult result;
  };
  const Case cases[] = {
      {{}, ArgsResult::kRun},
      {{"-i", "4", "-c", "*", "-t", "abc", "-x", "-C", "X.COD", "-D", "/tmp"}, ArgsResult::kRun},
      {{"-h"}, ArgsResult::kHelp},
      {{"-q"}, ArgsResult::kUsage},
      {{"file"}, ArgsResult::kUsage},
      {{"-i"}, ArgsResult::kRun},  // a value missing at the end is ignored
      {{"-t", std::string(32, 'x')}, ArgsResult::kTooLong},
      {{"-D", std::string(32, 'd')}, ArgsResult::kTooLong},
      {{"-C", std::string(128, 'c')}, ArgsResult::kTooLong},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // This has to come before the pointers are taken, because inserting moves the strings.
    args.insert(args.begin(), "kolvane");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Options o;
    char bad = 0;
    // Unlike the argv of main, this array has no closing null pointer, so argc alone marks its
    // end.
    EXPECT_EQ(initargument(static_cast<int>(argv.size()), argv.data(), &o, &bad), c.result);
  }
  // Of the value "*x" the first character alone is kept as the filler.
  std::vector<std::string> args = {"kolvane", "-i", "4", "-c", "*x", "-t", "abc", "-x"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Options o;
  char bad = 0;
  ASSERT_EQ(initargument(static_cast<int>(argv.size()), argv.data(), &o, &bad), ArgsResult::kRun);
  EXPECT_EQ(o.indent, 4);
  EXPECT_EQ(o.compensation, '*');
  EXPECT_EQ(o.trigger, "abc");
  EXPECT_TRUE(o.oneLine);
}

TEST(Kolvane, UsageAndHelpTexts) {
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  Usage(out);
  Help(out);
  // open_memstream guarantees text and length after a flush or close, so the stream is closed
  // before they are read. Help prints the usage again after its title, hence usage twice in the
  // expected text.
  std::fclose(out);
  const std::string usage =
      "Usage: kolvane [-i n] [-c char] [-t string] [-h] [-x]\n"
      "                  [-C output-code] [-D path of output-code]\n";
  EXPECT_EQ(std::string(text), usage + "kolvane: classify and display thai text\n" + usage +
                                   "\t\t-i\tto define number of columns for indent.\n"
                                   "\t\t-c\tto define compensate character which replace after\n"
                                   "\t\t\tcompensation\n"
                                   "\t\t-t\tto define string which use to add compensate character\n"
                                   "\t\t\tafter meet this string.\n"
                                   "\t\t-h\tthis help message.\n"
                                   "\t\t-x\tcancel classified in three level.\n"
                                   "\t\t-C\toutput-code name.\n"
                                   "\t\t-D\tdirectory which content output-code.\n");
  std::free(text);
}

// The indent and the 1023 letters together overrun a line. Each of the three lines is cut to
// kLineSize with the line end kept in its last place, and one-line output without a line end stops
// one character earlier.
TEST(Kolvane, LinesNeverPassTheirBuffer) {
  Options options;
  options.indent = 5000;
  ThaiLayout layout(options);
  ASSERT_EQ(layout.read_codefile(kIdentity), 0);
  const std::string out = layout.thai3ln(std::string(1023, 'a') + "\n");
  EXPECT_EQ(out.size(), 3 * kLineSize);
  EXPECT_EQ(out[kLineSize - 1], '\n');
  EXPECT_EQ(layout.thai1ln(std::string(2000, 'a')).size(), kLineSize - 1);
}

}  // namespace
