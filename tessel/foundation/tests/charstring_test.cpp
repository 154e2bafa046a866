// Tests of string: sharing and release, range validation at the edges, the
// counted-bytes rule, searching with both case settings, formatting.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "tessel/foundation/charstring.h"

using tessel::string;
using tessel::SubString;

namespace {

// Drives string with short literals and checks the resulting C text, using sameRep to tell whether
// two strings hold one representation. Tests that change a shared string also look at the other
// holders, which must keep their text. Ranges are a position and a length, and "all" as the length
// means up to the end. Case sensitivity is a class-wide setting, so the test that turns it off
// turns it on again before it ends.
const unsigned all = string::all;

// Compares the pointers, not the characters: equal text in two representations counts as
// different.
bool sameRep(const string& a, const string& b) { return a.c_str() == b.c_str(); }

TEST(String, CopiesShareAndChangesReplaceTheRepresentation) {
  string a("hello");
  string b(a);
  string c = b;
  EXPECT_TRUE(sameRep(a, b));
  EXPECT_TRUE(sameRep(a, c));
  b.append("!");
  EXPECT_STREQ(b.c_str(), "hello!");
  EXPECT_STREQ(a.c_str(), "hello");
  EXPECT_TRUE(sameRep(a, c));
  c = b;
  EXPECT_TRUE(sameRep(b, c));
  c = c;  // self-assignment keeps the text
  EXPECT_STREQ(c.c_str(), "hello!");
  // The source is the string being replaced, so its range "ell" must be copied before the old
  // representation is released.
  a.assign(a, 1, 3);  // own range
  EXPECT_STREQ(a.c_str(), "ell");
}

TEST(String, WritableAccessUnsharesFirst) {
  string a("abc");
  string b(a);
  b(1) = 'X';
  EXPECT_STREQ(b.c_str(), "aXc");
  EXPECT_STREQ(a.c_str(), "abc");
}

TEST(String, NullSharesTheEmptyRepresentationEmptyTextDoesNot) {
  string n(static_cast<const char*>(nullptr));
  string e("");
  EXPECT_EQ(n.length(), 0u);
  EXPECT_EQ(e.length(), 0u);
  EXPECT_EQ(n.c_str(), string::emptyRef()->text);
  // Empty text gets a representation of its own; a null pointer, at construction or by assignment,
  // selects the shared one.
  EXPECT_NE(e.c_str(), string::emptyRef()->text);
  e = static_cast<const char*>(nullptr);
  EXPECT_EQ(e.c_str(), string::emptyRef()->text);
}

TEST(String, CountedBytesTurnNulInto02) {
  const char bytes[] = {'a', '\0', 'b'};
  string s(3u, bytes);
  EXPECT_EQ(s.length(), 3u);
  EXPECT_EQ(s(1), '\x02');
  const unsigned char ub[] = {0, 0};
  string t;
  t.assign(2u, ub);
  EXPECT_STREQ(t.c_str(), "\x02\x02");
}

TEST(String, RangeValidationAtTheEdges) {
  struct Case {
    const char* text;
    unsigned pos, len;
    // A position equal to the length is valid and gives an empty range, as with "abc" at 3; one
    // past it, at 4, throws. A length reaching past the end is cut, so 100 on "abc" gives all
    // three characters.
    const char* expected;  // null: throws rangecheck
  } cases[] = {
      {"abcdef", 2, all, "cdef"}, {"abc", 4, 1, nullptr}, {"abc", 3, 5, ""},
      {"abcdefghijkl", 12, all, ""}, {"abcd", 1, 2, "bc"},   {"abc", 0, 100, "abc"},
  };
  for (const Case& c : cases) {
    string s;
    string src(c.text);
    // Assignment, substr and the ranged constructor must agree on the same limits.
    if (c.expected == nullptr) {
      EXPECT_THROW(s.assign(src, c.pos, c.len), string::rangecheck) << c.text;
      EXPECT_THROW(src.substr(c.pos, c.len), string::rangecheck) << c.text;
      EXPECT_THROW(string(c.text, c.pos, c.len), string::rangecheck) << c.text;
    } else {
      s.assign(src, c.pos, c.len);
      EXPECT_STREQ(s.c_str(), c.expected) << c.text << " " << c.pos;
      EXPECT_STREQ(src.substr(c.pos, c.len).c_str(), c.expected);
      EXPECT_STREQ(string(c.text, c.pos, c.len).c_str(), c.expected);
    }
  }
  try {
    // For a single character the length itself is already out of range, unlike the start of a
    // range.
    string("abc")(3u);
    FAIL();
  } catch (const string::rangecheck& e) {
    EXPECT_STREQ(e.text, "String range check error");
  }
}

TEST(String, WholeRangesShare) {
  string a("abcd");
  EXPECT_TRUE(sameRep(a.substr(0, all), a));
  EXPECT_FALSE(sameRep(a.substr(1, all), a));
  string empty;
  // Appending to an empty string, or prepending to one, takes over the other representation
  // instead of copying the text.
  empty.append(a);
  EXPECT_TRUE(sameRep(empty, a));
  string b("x");
  // Taken before the empty appends, to show that they leave the representation in place.
  const char* before = b.c_str();
  b.append("");
  b.append(string(""));
  EXPECT_EQ(b.c_str(), before);
  string p;
  p.prepend(a);
  EXPECT_TRUE(sameRep(p, a));
}

TEST(String, ChangingOperations) {
  string s("abc");
  s.insert(3, string("d"));
  EXPECT_STREQ(s.c_str(), "abcd");
  EXPECT_THROW(s.insert(5, string("x")), string::rangecheck);
  EXPECT_STREQ(s.c_str(), "abcd");
  // The last two arguments select a range of the inserted text: one character of "xyz" from
  // position 1, which is "y".
  s.insert(0, string("xyz"), 1, 1);
  EXPECT_STREQ(s.c_str(), "yabcd");
  s.prepend("12", 1, all);
  EXPECT_STREQ(s.c_str(), "2yabcd");
  s.remove(0, 2);
  EXPECT_STREQ(s.c_str(), "abcd");
  s.replace(1, 2, string("XYZ"));
  EXPECT_STREQ(s.c_str(), "aXYZd");
  s.replace(1, 3, string(""));
  EXPECT_STREQ(s.c_str(), "ad");
  // A replaced length of 0 removes nothing, so this is an insertion: "ad" becomes "abcd".
  s.replace(1, 0, string("bc"));
  EXPECT_STREQ(s.c_str(), "abcd");
  s.append('e');
  EXPECT_STREQ(s.c_str(), "abcde");
  // The two-argument call stands for a writable part: positions 1 to 3 of "abcde" give way to "-",
  // leaving "a-e".
  s(1, 3) = string("-");
  EXPECT_STREQ(s.c_str(), "a-e");
  EXPECT_STREQ((s + "!").c_str(), "a-e!");
  EXPECT_STREQ(tessel::upcase(s).c_str(), "A-E");
  string u("A-E");
  const char* before = u.c_str();
  u.upcase();
  EXPECT_EQ(u.c_str(), before);  // no change, no new representation
  EXPECT_STREQ(u.lowcase().c_str(), "a-e");
}

TEST(String, Searches) {
  string abc("abc");
  EXPECT_EQ(abc.find("", 0), 0);
  // Starting past the end of the text is no error in a search; it finds nothing.
  EXPECT_EQ(abc.find("x", 5), -1);
  EXPECT_EQ(abc.find(static_cast<const char*>(nullptr), 0), -1);
  EXPECT_EQ(abc.find("bc", 0), 1);
  string path("a/b/c");
  EXPECT_EQ(path.rfind('/'), 3);
  // The limit is exclusive for rfind: the slash at 3 is left out and the one at 1 is found.
  EXPECT_EQ(path.rfind('/', 3), 1);
  EXPECT_EQ(path.find('/', 2), 3);
  EXPECT_EQ(path.rfind("/b"), 1);
  EXPECT_EQ(path.rfind(""), 5);
  EXPECT_EQ(path.rfind("a/b/c/"), -1);
  // The whole match must lie before the limit. "b/c" starts at 2 but ends at 5, beyond 4.
  EXPECT_EQ(path.rfind("b/c", 4), -1);
  EXPECT_TRUE(path.contains("b/c"));
  EXPECT_FALSE(path.contains(nullptr));
  string t("  ab  ");
  EXPECT_EQ(t.find_first_not_of(" "), 2);
  EXPECT_EQ(t.find_last_not_of(" "), 3);
  EXPECT_EQ(t.find_first_of("b"), 3);
  // Here the position is inclusive, unlike the limit of rfind: the blank at 5 itself is found.
  EXPECT_EQ(t.find_last_of(" ", 5), 5);
  EXPECT_EQ(t.find_last_of("x"), -1);
  EXPECT_EQ(t.find_first_of(nullptr), -1);
}

TEST(String, CaseInsensitiveSwitchLeavesCompareAlone) {
  string s("xabc");
  EXPECT_EQ(s.find("ABC"), -1);
  string::caseSensitive(0);
  EXPECT_EQ(string::cs, 0);
  EXPECT_EQ(s.find("ABC"), 1);
  EXPECT_EQ(s.rfind("ABC"), 1);
  EXPECT_EQ(s.find('B'), 2);
  EXPECT_TRUE(s.contains("XA"));
  // 'a' (97) is above 'B' (66), so the result is 1; a comparison that ignored case would give -1.
  EXPECT_EQ(string("a").compare(string("B")), 1);  // byte order, not case
  // The setting is static and would otherwise carry over into later tests in the same process.
  string::caseSensitive(1);
  EXPECT_EQ(s.find("ABC"), -1);
  EXPECT_STREQ(tessel::strcasestr("hello World", "WORLD"), "World");
  EXPECT_EQ(tessel::strcasestr("abc", "abcd"), nullptr);
  EXPECT_TRUE(tessel::charcaseeq('q', 'Q'));
}

TEST(String, Compare) {
  string a("abc");
  EXPECT_EQ(a.compare(a), 0);
  EXPECT_EQ(a.compare(string("abd")), -1);
  EXPECT_EQ(a.compare(string("ab")), 1);
  EXPECT_EQ(a.compare(string("xabcx"), 1, 3), 0);
  // The range is cut to "ab", a prefix of "abc", and the longer text is the greater.
  EXPECT_EQ(a.compare(string("xab"), 1, all), 1);
  EXPECT_EQ(a.compare(string("abcd"), 0, all), -1);
  EXPECT_EQ(a.compare(string("\x80"), 0, all), 1);  // signed bytes
  // Position 3 lies past the two characters of "ab" and throws, where the same call on lstring
  // would see an empty range.
  EXPECT_THROW(a.compare(string("ab"), 3, 1), string::rangecheck);
}

TEST(String, NumberText) {
  struct Case {
    long value;
    int radix, upper;
    const char* expected;
  } cases[] = {{-42, 10, 0, "-42"}, {255, 16, 1, "FF"}, {255, 16, 0, "ff"},
               {0, 10, 0, "0"},     {5, 2, 0, "101"},   {8, 8, 0, "10"},
               {LONG_MAX, 16, 0, "7fffffffffffffff"}};
  // The LONG_MAX row expects 15 digits after the 7, so it holds where long has 64 bits.
  for (const Case& c : cases)
    EXPECT_STREQ(string(c.value, c.radix, c.upper).c_str(), c.expected);
  // Three different causes share one error: 7 is no supported radix, a negative value is refused
  // in radix 16, and LONG_MIN has no positive counterpart in a long.
  const std::pair<long, int> bads[] = {{5, 7}, {-1, 16}, {LONG_MIN, 10}};
  for (const auto& bad : bads) {
    try {
      string(bad.first, bad.second, 0);
      FAIL() << bad.first;
    } catch (const string::conversion& e) {
      EXPECT_STREQ(e.text, "Unsupported radix");
    }
  }
}

TEST(String, StripFitExpand) {
  string s("  ab  ");
  SubString both = s.strip(string::Both, ' ');
  EXPECT_EQ(both.pos(), 2u);
  EXPECT_EQ(both.length(), 2u);
  EXPECT_STREQ(string(both).c_str(), "ab");
  EXPECT_STREQ(string(s.strip(string::Leading, ' ')).c_str(), "ab  ");
  EXPECT_STREQ(string(s.strip(string::Trailing, ' ')).c_str(), "  ab");
  // When the whole text consists of the stripped character, the result is an empty part.
  EXPECT_EQ(string("   ").strip(string::Both, ' ').length(), 0u);

  EXPECT_STREQ(string("ab").fit(5).c_str(), "ab   ");
  // A width below the length does not cut the text.
  EXPECT_STREQ(string("ab").fit(1).c_str(), "ab");

  // The tab stands in column 1, so seven blanks bring "b" to the stop at column 8. FixedCount
  // ignores the column and puts in the given number of blanks, and with 0 the tab just disappears.
  EXPECT_STREQ(string("a\tb").expand(string::NextStop, 8).c_str(), "a       b");
  EXPECT_STREQ(string("a\tb").expand(string::FixedCount, 2).c_str(), "a  b");
  EXPECT_STREQ(string("a\tb").expand(string::FixedCount, 0).c_str(), "ab");
  // The leading backspace has nothing to erase and is dropped; the second one erases the "b"
  // before it.
  EXPECT_STREQ(string("\bab\bc").expand(string::NextStop, 8).c_str(), "ac");
}

}  // namespace
