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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    char* re = regcmp(c.pattern, static_cast<char*>(nullptr));
    ASSERT_NE(re, nullptr);
    char* end = regex(re, c.subject);
    if (c.start < 0) {
      EXPECT_EQ(end, nullptr);
    } else {
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(__loc1 - c.subject, c.start);
      EXPECT_EQ(end - __loc1, c.length);
    }
    regrelease(re);
  }
}

TEST(RegcmpTest, JoinsArgumentsAndRefusesBadPatterns) {
  char* re = regcmp("[a-", "z]+", static_cast<char*>(nullptr));
  ASSERT_NE(re, nullptr);
  char* copy = regdup(re);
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
