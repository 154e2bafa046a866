// Tests of Regexp, the pattern scanner and the regular-expression searches
// of string.
#include <gtest/gtest.h>

#include "tessel/foundation/regexp.h"

using tessel::Regexp;
using tessel::scanner;

namespace {

TEST(RegexpTest, FindsFirstMatchAndRefusesBadPatterns) {
  Regexp digits("[0-9]+");
  // The starting 99s show that find really sets both results.
  unsigned pos = 99, len = 99;
  EXPECT_EQ(digits.find("ab 123 4", pos, len), 1);
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(len, 3u);
  // Empty text, null text and a Regexp without a pattern all count as no match, not as errors.
  EXPECT_EQ(digits.find("", pos, len), 0);
  EXPECT_EQ(digits.find(nullptr, pos, len), 0);
  EXPECT_EQ(Regexp().find("abc", pos, len), 0);

  Regexp copy(digits);
  EXPECT_EQ(copy.find("x9", pos, len), 1);
  copy.assign("b+");
  EXPECT_EQ(copy.find("abbc", pos, len), 1);
  EXPECT_EQ(len, 2u);

  // The system's syntax has no alternation: | is a character.
  Regexp bar("a|b");
  EXPECT_EQ(bar.find("b", pos, len), 0);
  EXPECT_EQ(bar.find("xa|b", pos, len), 1);
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(len, 3u);

  try {
    Regexp bad("[a-");
    FAIL();
  } catch (const Regexp::regexperror& e) {
    EXPECT_EQ(e.code, 1);
    EXPECT_STREQ(e.text, "invalid regular expression: '[a-'");
  }
}

TEST(ScannerTest, TokensByNumberedPatterns) {
  // Patterns are numbered from 1 in the order they are added, and token() returns the number of
  // the one that matches at the position, or -1 if none does.
  scanner s(scanner::SkipIgnored);
  EXPECT_EQ(s.addtoken(Regexp("[0-9]+")), 1);
  EXPECT_EQ(s.addtoken(Regexp("[a-z]+")), 2);
  char blank[] = " ";
  s.setignore(blank);
  s.assign("ab 12 ?");
  tessel::string out("");
  EXPECT_EQ(s.token(out), 2);
  EXPECT_STREQ(out.c_str(), "ab");
  EXPECT_EQ(s.token(out), 1);
  EXPECT_STREQ(out.c_str(), "12");
  EXPECT_EQ(s.token(out), -1);
  EXPECT_STREQ(out.c_str(), "");
  // The blank before the question mark was skipped although no token followed, so the position is
  // 6, not 5.
  EXPECT_EQ(s.position(), 6);
}

TEST(ScannerTest, SearchSkipAndGrowth) {
  scanner s(scanner::UpperCase);
  // Equal patterns still get numbers of their own.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.addtoken(Regexp("X")), i);
  EXPECT_EQ(s.addtoken(Regexp("[0-9]+")), 11);
  s.assign("ab12cd");
  // search() only looks; skipto() moves to the start of the match, 2, and skippast() to its end,
  // 4.
  EXPECT_EQ(s.search(11), 2);
  EXPECT_EQ(s.search(12), -1);
  EXPECT_EQ(s.skipto(11), 1);
  EXPECT_EQ(s.position(), 2);
  EXPECT_EQ(s.skippast(11), 1);
  EXPECT_EQ(s.position(), 4);
  EXPECT_EQ(s.skippast(1), 0);  // upper-cased text holds no X
  tessel::string out("");
  EXPECT_EQ(s.token(out), -1);
  s.reset();
  // After a mere rewind, AB would give -1; the 0 shows that reset() drops the text.
  EXPECT_EQ(s.token(out), 0);
}

TEST(StringRegexpTest, SearchesFromAPosition) {
  tessel::string text("abc 123 def 45");
  Regexp digits("[0-9]+");
  unsigned len = 0;
  EXPECT_EQ(text.find(digits, &len, 0), 4);
  EXPECT_EQ(len, 3u);
  // The result counts from the start of the string, not from the position given.
  EXPECT_EQ(text.find(digits, 8u), 12);
  EXPECT_EQ(text.find(digits, 100u), -1);
  // The search starts inside 123, so it finds only 23.
  tessel::SubString sub = text(digits, 5);
  EXPECT_EQ(sub.pos(), 5u);
  EXPECT_EQ(sub.length(), 2u);
  EXPECT_EQ(text(Regexp("zzz"), 0).length(), 0u);
  // Unlike find, which returns -1 for a start past the end, the call operator throws, even at the
  // length itself.
  EXPECT_THROW(text(digits, text.length()), tessel::string::rangecheck);
}

}  // namespace
