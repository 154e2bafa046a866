// Configuration grammar of the bitmap filters, as a table of files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "print/common/filterconf.h"

using namespace pfont;

namespace {

// Feeds configuration text to parse_config through memory streams and gathers the code ranges,
// font paths and messages into one value that the tests compare. Planes index the arrays directly,
// so plane 1 is at index 1. A refused line shows up as a message, and the rest of the value tells
// what was stored all the same.
struct Parsed {
  CodeRanges ranges;
  std::string fonts[kPlaneCount];
  std::string messages;
};

Parsed parse(const std::string& text, const ConfigRules& rules = ConfigRules{}) {
  Parsed p;
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  char* out = nullptr;
  size_t length = 0;
  std::FILE* err = open_memstream(&out, &length);
  GlyphPlanes planes(PcfBuildPolicy{});
  parse_config(in, rules, &p.ranges, &planes, err);
  std::fclose(in);
  // open_memstream sets out and length at a flush or close, so the stream must be closed before
  // out is read; the buffer is then the caller's to free.
  std::fclose(err);
  p.messages = out;
  std::free(out);
  // The planes die with this function, so the paths are copied out.
  for (int i = 0; i < kPlaneCount; ++i) p.fonts[i] = planes.fontfile[i];
  return p;
}

TEST(FilterConf, GrammarCases) {
  struct Case {
    const char* name;
    std::string text;
    int plane1Ranges, plane2Ranges;
    const char* font1;
    const char* font2;
    std::string messages;
  };
  const std::string longLine(140, 'x');
  // The 128-character path is one past its limit yet shorter than the 131-character line limit, so
  // the path check is what refuses it.
  const Case cases[] = {
      {"ranges and fonts",
       "# printer codes\nACCEPT CODE RANGE:\n0x2121 - 0x217e\nPLANE 2\n0x2121 - 0x2130\n"
       "FONT FILES:\nPLANE 1\n/fonts/one.pcf.Z\nPLANE 2\n/fonts/two.pcf.Z\n",
       1, 1, "/fonts/one.pcf.Z", "/fonts/two.pcf.Z", ""},
      {"range under font files still counts", "FONT FILES:\n0x2121 - 0x2122\n/f.pcf.Z\n", 1, 0,
       "/f.pcf.Z", "", ""},
      {"path before font files is an error", "/f.pcf.Z\n", 0, 0, "", "",
       "Error in config file: /f.pcf.Z\n"},
      {"wrong plane", "PLANE 3\n0x2121 - 0x2122\n", 0, 0, "", "", "Wrong Plane Number: 3\n"},
      {"plane out of font range", "PLANE 17\nFONT FILES:\n/f.pcf.Z\n", 0, 0, "", "",
       "Wrong Plane Number: 17\nWrong Plane Number: 17\n"},
      {"negative plane", "PLANE -1\nFONT FILES:\n/f.pcf.Z\n", 0, 0, "", "",
       "Wrong Plane Number: -1\nWrong Plane Number: -1\n"},
      {"blank lines and indentation skipped", "FONT FILES:\n\n\n   /f.pcf.Z\n", 0, 0, "/f.pcf.Z", "", ""},
      {"leading empty line yields nothing", "\nFONT FILES:\n/f.pcf.Z\n", 0, 0, "", "", ""},
      {"over-long line refused", "FONT FILES:\n" + longLine + "\n", 0, 0, "", "",
       "Error in config file: line longer than 131 characters\n"},
      {"over-long path refused", "FONT FILES:\n" + std::string(128, 'p') + "\n", 0, 0, "", "",
       "Font path longer than 127 characters: " + std::string(128, 'p') + "\n"},
      {"last line without line end", "FONT FILES:\n/f.pcf.Z", 0, 0, "/f.pcf.Z", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = parse(c.text);
    EXPECT_EQ(p.ranges.count[1], c.plane1Ranges);
    EXPECT_EQ(p.ranges.count[2], c.plane2Ranges);
    EXPECT_EQ(p.fonts[1], c.font1);
    EXPECT_EQ(p.fonts[2], c.font2);
    EXPECT_EQ(p.messages, c.messages);
  }
}

TEST(FilterConf, RangesTakeHighBitsAndLimits) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "0x2121 - 0x2122\n";
  const Parsed p = parse(text);
  EXPECT_EQ(p.ranges.count[1], kMaxRanges);
  // Under the default rules both bytes get their high bit: 0x2121 | 0x8080 = 0xA1A1.
  EXPECT_EQ(p.ranges.range[1][0].low, 0xA1A1u);
  EXPECT_EQ(p.ranges.range[1][0].high, 0xA1A2u);
  EXPECT_EQ(p.messages, "Too many code ranges for plane 1: 0x2121 - 0x2122\n");

  // Big5 printers: plane 1 only, values as written.
  const Parsed big5 = parse("0xA440 - 0xC67E\nPLANE 2\n0x2121 - 0x2122\n", ConfigRules{1, 0});
  // Setting the high bits here would have turned 0xA440 into 0xA4C0.
  EXPECT_EQ(big5.ranges.range[1][0].low, 0xA440u);
  EXPECT_EQ(big5.messages, "Wrong Plane Number: 2\n");
}

TEST(FilterConf, InCodeRange) {
  const Parsed p = parse("0x3021 - 0x3030\nPLANE 2\n0x2121 - 0x2121\n");
  // The range 0x3021 - 0x3030 is stored as 0xB0A1 - 0xB0B0, so 0xB0A5 lies within it and 0xB0B1 is
  // one past its end.
  const unsigned char inside[2] = {0xB0, 0xA5};
  const unsigned char outside[2] = {0xB0, 0xB1};
  // The four-byte form of EUC-TW: 0x8E, then 0xA2 for plane 2, then the two-byte character 0xA1A1,
  // the single code in that plane's range.
  const unsigned char plane2[4] = {0x8E, 0xA2, 0xA1, 0xA1};
  EXPECT_TRUE(in_code_range(inside, 2, 1, p.ranges));
  EXPECT_FALSE(in_code_range(outside, 2, 1, p.ranges));
  EXPECT_TRUE(in_code_range(plane2, 4, 2, p.ranges));
  EXPECT_TRUE(in_code_range(outside, 2, 0, p.ranges));   // plane 0 always
  EXPECT_FALSE(in_code_range(plane2, 4, 3, p.ranges));  // never above 2
}

}  // namespace
