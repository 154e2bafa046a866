// Tests of lstring: byte order of compare, NUL bytes, ranges, sharing.
#include <gtest/gtest.h>

#include "tessel/foundation/bytestring.h"

using tessel::lstring;

namespace {

// Builds lstring values from literals or counted byte arrays and checks them through compare,
// length, data and byte access. Sharing is observed from outside, by comparing data() pointers or
// by reading the reference count of emptyRep().
TEST(LString, CompareOrdersBytesAsSignedCharacters) {
  struct Case {
    const char* t;
    const char* r;
    // Sign of the comparison. "\x80" is -128 as a signed char and so sorts below 'a' (97); an
    // unsigned comparison would give 1.
    int expected;
  } cases[] = {{"abc", "abc", 0}, {"abc", "ab", 1},  {"abc", "abcd", -1}, {"abc", "abd", -1},
               {"\x80", "a", -1}, {"", "", 0},       {"a", "", 1},        {"", "a", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(lstring(c.t).compare(lstring(c.r), 0, lstring::all), c.expected)
        << c.t << " vs " << c.r;
  EXPECT_EQ(lstring("bc").compare(lstring("abcd"), 1, 2), 0);
  EXPECT_EQ(lstring("x").compare(lstring("abc"), 9, 1), 1);  // out of range: empty
}

TEST(LString, KeepsNulBytesAndGetstringTurnsThemInto02) {
  const char bytes[] = {'a', '\0', 'b'};
  // The count of 3 carries the bytes past the NUL, where a constructor taking C text would stop at
  // "a".
  lstring s(3u, bytes);
  EXPECT_EQ(s.length(), 3u);
  EXPECT_EQ(s(1u), '\0');
  tessel::string text = s.getstring();
  EXPECT_EQ(text.length(), 3u);
  EXPECT_EQ(text(1u), '\x02');
}

TEST(LString, EmptyRangesShareTheEmptyRepresentation) {
  lstring e("abc", 5, 2);
  EXPECT_EQ(e.length(), 0u);
  EXPECT_EQ(e.data(), nullptr);
  lstring d;
  lstring n(static_cast<const char*>(nullptr));
  // The baseline is read after e, d and n exist, so the count moves by just what later holders
  // add.
  int held = lstring::emptyRep()->refcount.load();
  {
    lstring more;
    EXPECT_EQ(lstring::emptyRep()->refcount.load(), held + 1);
  }
  EXPECT_EQ(lstring::emptyRep()->refcount.load(), held);
  lstring own(0u, "x");  // a representation of its own, without data
  EXPECT_EQ(own.length(), 0u);
  EXPECT_EQ(own.data(), nullptr);
  EXPECT_EQ(lstring::emptyRep()->refcount.load(), held);
}

TEST(LString, ByteAccessAtTheLengthThrowsWithTheIndex) {
  lstring s("abc");
  try {
    s(3u);
    FAIL();
  } catch (const lstring::rangecheck& e) {
    EXPECT_EQ(e.index, 3u);
  }
  const lstring& c = s;
  EXPECT_THROW(c(7u), lstring::rangecheck);
}

TEST(LString, AssignCopiesAndWritesDoNotReachOtherHolders) {
  lstring a("abcdef");
  // Source and target are the same object: bytes 2 to 4 of "abcdef" must be taken before the old
  // text is let go.
  a.assign(a, 2, 3);
  EXPECT_EQ(a.compare(lstring("cde")), 0);
  lstring b(a);
  EXPECT_EQ(b.data(), a.data());
  b(0u) = 'X';
  EXPECT_EQ(a.compare(lstring("cde")), 0);
  EXPECT_EQ(b.compare(lstring("Xde")), 0);
  const unsigned char raw[] = {1, 2};
  b.assign(2u, raw);
  EXPECT_EQ(b.length(), 2u);
  b.assign(0u, raw);
  EXPECT_EQ(b.data(), nullptr);
  lstring fromString{tessel::string("hi")};
  EXPECT_EQ(fromString.compare(lstring("hi")), 0);
}

}  // namespace
