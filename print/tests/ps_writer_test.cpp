// PostScript writer of the EUC filter: the exact text of documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/common/pcf.h"
#include "print/common/sink.h"
#include "print/penvraps/ps_writer.h"

using penvraps::PsWriter;

namespace {

// Compared byte for byte, so it has to change together with the writer's prolog. Its sizeof counts
// the terminating null, hence the - 1 wherever its length is used.
const char kProlog[] =
    "%!PS-Adobe-3.0\n%%Creator: PS filter\n%%EndComments\n/G /gsave load def\n"
    "/I /imagemask load def\n/M /moveto load def\n/R /grestore load def\n/S /show load def\n"
    "/H { moveto gsave currentpoint translate 10 10 scale\n"
    "     270 rotate 24 24 false [24 0 0 24 0 0] } def\n"
    "/Courier findfont [8.3333 0 0 9.2 0 0] makefont setfont\n%%EndProlog\n";

// Runs a whole document through the writer: open, one call per byte, close. The filter name
// chooses the layout, "rotate" giving landscape pages.
std::string document(const std::string& text, const char* filter = "euc") {
  pfont::StringSink out;
  PsWriter w(out);
  w.open_ps_printer(filter);
  // Going through unsigned char keeps bytes above 0x7F from turning negative. A null glyph with
  // size 0 marks plain text.
  for (unsigned char c : text) w.send_to_ps_printer(c, nullptr, 0);
  w.close_ps_printer();
  return out.text;
}

// Cuts by length alone and does not look at what it removes; TextCases checks the prolog itself.
std::string body(const std::string& doc) { return doc.substr(sizeof kProlog - 1); }

TEST(PsWriter, TextCases) {
  struct Case {
    const char* name;
    std::string text;
    std::string body;
  };
  // Columns are 5 points wide from x = 50, and the first baseline is 750. After "ab" the backspace
  // returns to column 1, so the next string starts at 50 + 5 = 55. The tab at column 8 goes on to
  // column 16, which takes eight spaces. Text without any byte opens no page.
  const Case cases[] = {
      {"empty document", "", "\n%%EOF\n"},
      {"line feed at line start", "\n",
       "%%Page: 1\ngsave\n50 750 M () S\ngrestore showpage\n\n%%EOF\n"},
      {"escapes", "a(b)\\", "%%Page: 1\ngsave\n50 750 M (a\\(b\\)\\\\) S\ngrestore showpage\n\n%%EOF\n"},
      {"tab to next multiple of eight", "12345678\tX",
       "%%Page: 1\ngsave\n50 750 M (12345678        X) S\ngrestore showpage\n\n%%EOF\n"},
      {"control bytes escaped", std::string("a\x04\rb", 4),
       "%%Page: 1\ngsave\n50 750 M (a\\004\\015b) S\ngrestore showpage\n\n%%EOF\n"},
      {"backspace starts a string one column back", "ab\bc",
       "%%Page: 1\ngsave\n50 750 M (ab) S\n55 750 M (c) S\ngrestore showpage\n\n%%EOF\n"},
      {"form feed starts the next page lazily", "a\fb",
       "%%Page: 1\ngsave\n50 750 M (a) S\ngrestore showpage\n%%Page: 2\ngsave\n50 750 M (b) S\n"
       "grestore showpage\n\n%%EOF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string doc = document(c.text);
    ASSERT_EQ(doc.substr(0, sizeof kProlog - 1), kProlog);
    EXPECT_EQ(body(doc), c.body);
  }
}

TEST(PsWriter, PagesHoldSixtySixOrFortySixLines) {
  // One line feed more than a page holds. Lines are 11 points apart, so the 66th baseline is 750 -
  // 65 * 11 = 35, and the 67th line opens page 2.
  const std::string portrait = document(std::string(67, '\n'));
  EXPECT_NE(portrait.find("50 35 M () S\ngrestore showpage\n%%Page: 2\ngsave\n50 750 M () S\n"),
            std::string::npos);
  // Landscape starts at 550, so the 46th baseline is 550 - 45 * 11 = 55.
  const std::string landscape = document(std::string(47, '\n'), "rotate");
  EXPECT_NE(landscape.find("%%Page: 1\ngsave\n90 rotate 0 -610 translate\n50 550 M"), std::string::npos);
  EXPECT_NE(landscape.find("50 55 M () S\ngrestore showpage\n%%Page: 2\ngsave\n90 rotate 0 -610 translate\n"),
            std::string::npos);
}

TEST(PsWriter, GlyphsAreDefinedOnceAndUndefinedOnesAreBlank) {
  pfont::StringSink out;
  PsWriter w(out);
  w.open_ps_printer("euc");
  std::vector<unsigned char> glyph(pfont::kGlyphBytes, 0);
  // One byte differs from the rest so that the hex text shows both the order of the bytes and
  // their inversion.
  glyph[0] = 0xFF;
  w.send_to_ps_printer('x', nullptr, 0);
  w.send_to_ps_printer(0x12121, glyph.data(), 24);
  w.send_to_ps_printer(0x12121, nullptr, 0);
  w.send_to_ps_printer(0x12122, nullptr, 0);  // never defined: a blank
  w.send_to_ps_printer('y', nullptr, 0);
  w.close_ps_printer();
  // Dots are written inverted: the 0xFF byte becomes 00, and the other 71 zero bytes become 142
  // digits f.
  const std::string hex = "00" + std::string(142, 'f');
  // A glyph is two columns wide and placed 8 points above the text baseline. The x takes 50, the
  // two glyphs stand at 55 and 65, the undefined one leaves 75 empty, and the y follows at 85.
  EXPECT_EQ(body(out.text), "%%Page: 1\ngsave\n50 750 M (x) S\n512 dict begin\n/C12121 { H {<" + hex +
                                ">} I R } def\n55 758 C12121\n65 758 C12121\n85 750 M (y) S\n"
                                "grestore showpage\nend \n%%EOF\n");
}

TEST(PsWriter, EveryFiveHundredTwelveGlyphsOpenADictionary) {
  pfont::StringSink out;
  PsWriter w(out);
  w.open_ps_printer("euc");
  std::vector<unsigned char> glyph(pfont::kGlyphBytes, 0x55);
  // 513 different codes are one more than a dictionary holds, so the last one needs a second
  // dictionary.
  for (uint32_t i = 0; i < 513; ++i) w.send_to_ps_printer(0x10000 + i, glyph.data(), 24);
  w.close_ps_printer();
  size_t dicts = 0;
  // Stepping one past the match keeps find from returning the same place again.
  for (size_t at = 0; (at = out.text.find("512 dict begin\n", at)) != std::string::npos; ++at) ++dicts;
  EXPECT_EQ(dicts, 2u);
  // Both dictionaries stay open until the document ends, where each gets its own end.
  EXPECT_EQ(out.text.substr(out.text.size() - 33), "grestore showpage\nend end \n%%EOF\n");
}

}  // namespace
