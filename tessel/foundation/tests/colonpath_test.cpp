// Tests of SplitColonSeparatedPath as a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessel/foundation/filename.h"

namespace {

// Runs SplitColonSeparatedPath into a list and copies the parts into a vector that can be compared
// with the expected one. An empty list returns early, because current() needs a cursor; otherwise
// the cursor walks until skipForward can no longer move.
std::vector<std::string> split(const char* text) {
  tessel::list<tessel::string> out(1);
  tessel::SplitColonSeparatedPath(text, &out);
  std::vector<std::string> parts;
  if (out.count() == 0) return parts;
  out.toFirst();
  do parts.push_back(out.current().c_str());
  while (out.skipForward(1) == 1);
  return parts;
}

TEST(SplitColonSeparatedPath, Cases) {
  using V = std::vector<std::string>;
  // An empty part is kept when a colon ends it, so ":" gives one part, but nothing follows a final
  // colon. A backslash escapes a quote and not a colon, which is why "a\:b" still splits.
  struct Case {
    const char* text;
    V expected;
  } cases[] = {
      {"a:\"b:c\":\\\"d", V{"a", "b:c", "\"d"}},
      {":a::b:", V{"", "a", "", "b"}},
      {"", V{}},
      {":", V{""}},
      {"/usr/lib:/opt/x", V{"/usr/lib", "/opt/x"}},
      {"a\\b", V{"a\\b"}},
      {"\"\"", V{}},
      {"\"x:y", V{"x:y"}},  // an unclosed quote runs to the end
      {"a\\:b", V{"a\\", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.text), c.expected) << c.text;
}

TEST(SplitColonSeparatedPath, AppendsToWhatTheListHolds) {
  tessel::list<tessel::string> out(1);
  out.append(tessel::string("first"));
  tessel::SplitColonSeparatedPath("a:b", &out);
  EXPECT_EQ(out.count(), 3);
  tessel::SplitColonSeparatedPath(nullptr, &out);
  EXPECT_EQ(out.count(), 3);
}

}  // namespace
