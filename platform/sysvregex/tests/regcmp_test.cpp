/*
 * Runs the pattern compiler and matcher on tables of patterns and subjects, comparing where the
 * first match starts and how long it is. One helper compiles, matches and releases each table row,
 * so the tests themselves mostly hold data. The last test covers joined arguments, duplication and
 * null input.
 */
#include "platform/sysvregex/regcmp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Case {
  const char* pattern;
  const char* subject;
  int start;  // -1: no match
  int length;
};

template <size_t N>
void expect_first_matches(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The argument list ends at a null of pointer type; a plain 0 would be passed as an int, which
    // regcmp would misread.
    char* re = regcmp(c.pattern, static_cast<char*>(nullptr));
    ASSERT_NE(re, nullptr);
    char* end = regex(re, c.subject);
    if (c.start < 0) {
      EXPECT_EQ(end, nullptr);
    } else {
      ASSERT_NE(end, nullptr);
      // regex sets __loc1 only on a match, so it is read after the null check and before another
      // call.
      EXPECT_EQ(__loc1 - c.subject, c.start);
      EXPECT_EQ(end - __loc1, c.length);
    }
    regrelease(re);
  }
}

TEST(RegcmpTest, FirstMatchStartAndEnd) {
  const Case cases[] = {
      {"[0-9]+", "ab 12 34", 3, 2},
      {"[a-z]+", "12 ab", 3, 2},
      {"^ab", "xab", -1, 0},
      {"b$", "abb", 2, 1},
      {"(ab)$0c", "xxabc", 2, 3},
      {"a{2,3}", "caaaa", 1, 3},
      {"x", "abc", -1, 0},
  };
  expect_first_matches(cases);
}

// Only the operators of the regcmp syntax are operators: what POSIX adds
// (| ? and the backslash classes) and ^ $ away from the ends, or a repeat
// with nothing before it, are ordinary characters.
TEST(RegcmpTest, OtherCharactersStandForThemselves) {
  const Case cases[] = {
      {"a|b", "xa|by", 1, 3},
      {"a|b", "b", -1, 0},
      {"ab?", "xab?", 1, 3},
      {"ab?", "ab", -1, 0},
      {"(a|b)+", "a|ba|bb", 0, 6},
      {"a^b", "xa^b", 1, 3},
      {"a$b", "a$b", 0, 3},
      {"*a", "b*a", 1, 2},
      {"^*a", "*a", 0, 2},
      {"(*a)", "x*a", 1, 2},
      {"{2}", "a{2}", 1, 3},
      {"a{x}", "a{x}", 0, 4},
      {"a}", "a}", 0, 2},
      {"\\w+", "ab ww", 3, 2},
      {"\\.", "ab.c", 2, 1},
      {"\\|", "a|b", 1, 1},
      {"\\(a\\)", "x(a)", 1, 3},
      {"a\\nb", "a\nb", 0, 3},
      {"\\1", "a1", 1, 1},
      {"[|?]+", "ab?|", 2, 2},
      {"[]a]+", "x]a", 1, 2},
      {"[^]a]", "]ab", 2, 1},
      {"[[:a]+", "x:[a", 1, 3},
      {"[a-c]{2}", "xbcd", 1, 2},
      {"(ab)$1+", "abab", 0, 4},
      {"$", "ab", 2, 0},
  };
  expect_first_matches(cases);
  // translate refuses the first two; "a(b" passes it and fails in regcomp.
  for (const char* bad : {"ab\\", "[ab", "a(b"}) EXPECT_EQ(regcmp(bad, static_cast<char*>(nullptr)), nullptr) << bad;
}

TEST(RegcmpTest, JoinsArgumentsAndRefusesBadPatterns) {
  char* re = regcmp("[a-", "z]+", static_cast<char*>(nullptr));
  ASSERT_NE(re, nullptr);
  char* copy = regdup(re);
  // Releasing the original first shows that the copy, recompiled from the stored source, does not
  // depend on it.
  regrelease(re);
  ASSERT_NE(copy, nullptr);
  const char* subject = "12xy";
  EXPECT_EQ(regex(copy, subject), subject + 4);
  regrelease(copy);

  EXPECT_EQ(regcmp("[a-", static_cast<char*>(nullptr)), nullptr);
  EXPECT_EQ(regex(nullptr, "a"), nullptr);
  regrelease(nullptr);
}

}  // namespace
