// The hexadecimal string writers at their limits: strings closed before
// 65535 bytes, only at boundaries and even counts, lines of 64 digits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tessel/tt2ps/hexwriter.h"
#include "tessel/tt2ps/tests/hexstrings.h"

using namespace tessel;

namespace {

// Glyph-like sizes from 1 to 3000 bytes, odd and even, from a fixed seed.
std::vector<long> mixedSizes() {
  std::vector<long> sizes;
  unsigned seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    sizes.push_back(1 + long((seed >> 8) % 3000));
  }
  return sizes;
}

// Writes the blocks through one HexFormatter inside the frame its caller supplies: the opening
// bracket before, the last string's extra zero byte and the closing bracket after. The bytes sent
// are appended to all, which is not cleared here, so a test that uses it again must clear it
// first.
std::string run(const std::vector<long>& blocks, std::string* all) {
  std::ostringstream os;
  os << "<\n";
  {
    // The formatter's scope ends before the closing text is added, so whatever its destructor
    // writes comes first.
    HexFormatter hex(os);
    unsigned char value = 0;
    for (long n : blocks) {
      std::string block;
      // The count runs on from block to block and wraps after 255, so a byte lost or doubled shows
      // when the strings are joined.
      for (long i = 0; i < n; ++i) block.push_back(static_cast<char>(++value));
      *all += block;
      hex.blockwrite(block.data(), n);
    }
  }
  os << "00\n>\n";
  return os.str();
}

TEST(HexFormatterTest, StringsCloseAtEvenBoundariesBeforeTheLimit) {
  struct Case {
    const char* what;
    std::vector<long> blocks;
  } cases[] = {
      {"even glyphs", std::vector<long>(1000, 200)},
      {"odd glyphs", std::vector<long>(1000, 201)},
      {"mixed", mixedSizes()},
      {"odd start", {65533, 1, 3, 7, 9, 2, 6000, 1000}},
      {"one exact string", {65534}},
  };
  for (const Case& c : cases) {
    std::string all;
    const std::string text = run(c.blocks, &all);
    std::string joined;
    const std::vector<std::string> found = fixture::hexStrings(text);
    for (const std::string& s : found) {
      ASSERT_FALSE(s.empty()) << c.what;
      EXPECT_EQ(s.back(), '\0') << c.what;
      const std::size_t data = s.size() - 1;
      EXPECT_LE(data, 65534u) << c.what;
      // The last string holds whatever the total leaves.
      if (&s != &found.back()) {
        EXPECT_EQ(data % 2, 0u) << c.what << ": an odd string shifts later bytes";
      }
      joined += s.substr(0, data);
    }
    EXPECT_EQ(joined, all) << c.what;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 66u) << c.what;
  }
}

TEST(HexFormatterTest, BoundariesAreKept) {
  // Writes of 40000 bytes: each string holds exactly one.
  std::string all;
  // Two writes would make 80000 bytes, over 65534, so each gets its own string; 40001 counts the
  // extra zero byte.
  const std::vector<std::string> s = fixture::hexStrings(run({40000, 40000, 40000}, &all));
  ASSERT_EQ(s.size(), 3u);
  for (const std::string& one : s) EXPECT_EQ(one.size(), 40001u);
  // A single write above the limit stays whole.
  all.clear();
  const std::vector<std::string> big = fixture::hexStrings(run({2, 70000}, &all));
  ASSERT_EQ(big.size(), 2u);
  EXPECT_EQ(big[1].size(), 70001u);
}

TEST(HexFormatterTest, ExactLayout) {
  std::ostringstream os;
  {
    HexFormatter hex(os);
    // The other 31 bytes are zero: 32 bytes fill the first line with 64 digits and the 33rd starts
    // a second one, with no line end after it.
    const unsigned char bytes[33] = {0xAB, 0x01};
    hex.blockwrite(bytes, 33);
  }
  EXPECT_EQ(os.str(), "AB01" + std::string(60, '0') + "\n00");
}

std::string cidmap(unsigned n) {
  std::vector<unsigned char> data(n, 0x5A);
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&buffer, &size);
  psWriteHexString(f, data.data(), n);
  // A memory stream sets buffer and size when flushed or closed, so the close must come before
  // they are read; the buffer then belongs to this function, which frees it.
  std::fclose(f);
  std::string out(buffer, size);
  std::free(buffer);
  return out;
}

TEST(PsWriteHexStringTest, SplitsAtAnEvenCount) {
  EXPECT_EQ(cidmap(2), "<\n5A5A>\n");
  std::string line;
  for (int i = 0; i < 32; ++i) line += "5A";
  EXPECT_EQ(cidmap(32), "<\n" + line + "\n>\n");
  // These strings carry no extra zero byte: 80002 bytes give 65534 and then 14468.
  const std::vector<std::string> s = fixture::hexStrings(cidmap(80002));
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].size(), 65534u);
  EXPECT_EQ(s[1].size(), 80002u - 65534u);
}

}  // namespace
