// Tests of buffer: the construction rules, growth and its hard maximum.
#include <gtest/gtest.h>

#include <vector>

#include "tessel/foundation/buffer.h"

using tessel::buffer;

namespace {

// Appends until maxsizereached; returns how many bytes went in.
unsigned fill(buffer& b, unsigned limit, unsigned* thrownMax) {
  unsigned n = 0;
  try {
    for (; n < limit; ++n) b.append(static_cast<unsigned char>(n));
  } catch (const buffer::maxsizereached& e) {
    *thrownMax = e.maxsize;
  }
  return n;
}

TEST(Buffer, GrowthStopsAtTheMaximum) {
  struct Case {
    unsigned init, grow, max;
    unsigned size, growby, maxsize;  // after construction
    unsigned accepted;               // bytes before maxsizereached
  } cases[] = {
      {0, 0, 0, 1, 1, 1, 1},
      {65536, 0, 65536, 65536, 32768, 65536, 65536},
      {10, 5, 12, 10, 5, 12, 10},  // growth is not cut down to the maximum
      {10, 5, 20, 10, 5, 20, 20},
      {10, 5, 25, 10, 5, 25, 25},  // doubling would pass the maximum, the step fits
      {3, 0, 0, 3, 2, 3, 3},
  };
  for (const Case& c : cases) {
    buffer b(c.init, c.grow, c.max);
    EXPECT_EQ(b.size(), c.size);
    EXPECT_EQ(b.growby(), c.growby);
    EXPECT_EQ(b.maxsize(), c.maxsize);
    unsigned thrown = 0;
    EXPECT_EQ(fill(b, c.accepted + 5, &thrown), c.accepted) << c.init << "/" << c.max;
    EXPECT_EQ(thrown, c.maxsize);
    EXPECT_EQ(b.length(), c.accepted);  // what went in stays
    EXPECT_EQ(b(c.accepted - 1), static_cast<unsigned char>(c.accepted - 1));
  }
}

// Filling a buffer must cost time linear in its length: it grows at least
// by its own size, and never by less than its step.
TEST(Buffer, GrowthIsGeometric) {
  struct Case {
    unsigned init, grow, bytes, size;
  } cases[] = {
      {2048, 2048, (1u << 20) + 1, 2u << 20},  // printer answers
      {1000, 80, 40001, 64000},                 // notice lines
      {4, 100, 105, 208},                       // a step above the size, then doubling
  };
  for (const Case& c : cases) {
    buffer b(c.init, c.grow, static_cast<unsigned>(-1));
    for (unsigned i = 0; i < c.bytes; ++i) b.append(static_cast<unsigned char>(i));
    EXPECT_EQ(b.size(), c.size) << c.init << "+" << c.grow;
    EXPECT_EQ(b(c.bytes - 1), static_cast<unsigned char>(c.bytes - 1));
  }
}

TEST(Buffer, UnlimitedGrowthNearTheTopOfTheRangeDoesNotWrap) {
  buffer b(16, 0xFFFFFFF8u, 0xFFFFFFFFu);
  unsigned thrown = 0;
  EXPECT_EQ(fill(b, 20, &thrown), 16u);
  EXPECT_EQ(thrown, 0xFFFFFFFFu);
}

TEST(Buffer, AccessCopyAndReset) {
  buffer b(2, 2, static_cast<unsigned>(-1));
  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  b.append(bytes, 5);
  EXPECT_EQ(b.length(), 5u);
  EXPECT_EQ(b.size(), 8u);
  EXPECT_EQ(b(4), 5);
  try {
    b(5);
    FAIL();
  } catch (const buffer::rangecheck& e) {
    EXPECT_EQ(e.index, 5u);
    EXPECT_EQ(e.len, 5u);
  }
  buffer copy(b);
  EXPECT_NE(copy.data(), b.data());
  EXPECT_EQ(std::vector<unsigned char>(copy.data(), copy.data() + 5),
            std::vector<unsigned char>(bytes, bytes + 5));
  buffer other(1, 1, 1);
  other = b;
  other = other;
  EXPECT_EQ(other.length(), 5u);
  EXPECT_EQ(other(2), 3);
  b.reset();
  EXPECT_EQ(b.length(), 0u);
  EXPECT_EQ(b.size(), 2u);
  EXPECT_EQ(copy.length(), 5u);
}

}  // namespace
