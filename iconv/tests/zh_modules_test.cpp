// The three Chinese code-pair modules through the loader: the tables' telling
// rows, the scanner's edge cases, GBK -> Big5 against glibc's two-step route,
// and every split of input and output.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "iconv/big5p_hkscs_tab.h"
#include "iconv/gbk_big5_tab.h"
#include "iconv/hkscs_big5p_tab.h"
#include "iconv/tests/icv_harness.h"

namespace {

using icvtest::bytes;
using icvtest::hex;

template <std::size_t N>
std::uint32_t lookup(const code_pair (&table)[N], std::uint32_t key) {
  const long i = binsearch(key, table, N);
  return i < 0 ? 0xFFFFFFFF : table[i].value;
}

template <std::size_t N>
void expect_sorted(const code_pair (&table)[N], std::size_t count) {
  for (std::size_t i = 1; i < count; ++i) ASSERT_LT(table[i - 1].key, table[i].key) << i;
  (void)N;
}

const char* const kGbk = "zh_CN.gbk";
const char* const kBig5 = "zh_TW-big5";
const char* const kHkscs = "zh_HK.hkscs";
const char* const kBig5p = "zh_TW-big5p";

// Entry counts differ from the reference tables (13473, 15841, 18356): the
// joins through Unicode of today's public tables find more partners.
TEST(ZhTables, TellingRows) {
  const std::size_t gbkN = sizeof gbk_big5_tab / sizeof gbk_big5_tab[0];
  const std::size_t hkN = sizeof hkscs_big5p_tab / sizeof hkscs_big5p_tab[0];
  const std::size_t b5pN = sizeof big5p_hkscs_tab / sizeof big5p_hkscs_tab[0];
  expect_sorted(gbk_big5_tab, gbkN);
  expect_sorted(hkscs_big5p_tab, hkN - 1);  // the last entry is the end mark (0, 0)
  expect_sorted(big5p_hkscs_tab, b5pN);

  EXPECT_EQ(gbk_big5_tab[0].key, 0x8144u);
  EXPECT_EQ(gbk_big5_tab[gbkN - 1].key, 0xFE41u);
  const struct {
    std::uint32_t key, value;
  } gbk[] = {{0x8144, 0xC94D}, {0x8147, 0xA5E1}, {0x814B, 0xA8C3}, {0xFD9A, 0xF9A1},
             {0xFE40, 0xC94A}, {0xFE41, 0xDDFC}, {0xA3DF, 0xA15A}};
  for (const auto& r : gbk) EXPECT_EQ(lookup(gbk_big5_tab, r.key), r.value) << std::hex << r.key;

  EXPECT_EQ(hkscs_big5p_tab[0].key, 0x8943u);
  EXPECT_EQ(hkscs_big5p_tab[hkN - 2].key, 0xFEFEu);
  EXPECT_EQ(hkscs_big5p_tab[hkN - 1].key, 0u);
  EXPECT_EQ(hkscs_big5p_tab[hkN - 1].value, 0u);
  // Telling rows, and the value the search finds for each key the
  // reference table holds twice.
  const struct {
    std::uint32_t key, value;
  } hk[] = {{0x8943, 0xE88A}, {0x8946, 0x8C9F}, {0x8947, 0xBE88}, {0xFEFC, 0x9293}, {0xFEFE, 0x9A86},
            {0xA14F, 0xA14F}, {0xA150, 0xA145}, {0xA15C, 0xA15C}, {0xA1AF, 0xA1AF}, {0xA1C4, 0xA1C5},
            {0xA269, 0xA269}, {0xA2CD, 0x818F}, {0xA451, 0xA451}, {0xA461, 0xC94A}, {0xA4CA, 0xA4CA},
            {0xDCD1, 0xDCD1}, {0xF9DD, 0xF9FA}, {0xF9DF, 0xF9DF}, {0xF9E3, 0xF9E3}, {0xF9E5, 0xF9FD}};
  for (const auto& r : hk) EXPECT_EQ(lookup(hkscs_big5p_tab, r.key), r.value) << std::hex << r.key;

  EXPECT_EQ(big5p_hkscs_tab[0].key, 0x8140u);
  EXPECT_EQ(big5p_hkscs_tab[b5pN - 1].key, 0xFEFEu);
  const struct {
    std::uint32_t key, value;
  } b5p[] = {{0x8140, 0x99BB}, {0x8149, 0x99FA}, {0x8159, 0x94AB},
             {0xFEFC, 0xA140}, {0xFEFD, 0xA140}, {0xFEFE, 0xA140}};
  for (const auto& r : b5p) EXPECT_EQ(lookup(big5p_hkscs_tab, r.key), r.value) << std::hex << r.key;
}

// One conversion step of a scenario: input, output room, and what it gives.
struct Call {
  std::string in;
  std::size_t room;
  std::string out;
  int error;
  std::size_t used;
};
struct Scenario {
  const char* from;
  const char* to;
  const char* why;
  std::vector<Call> calls;
};

// What the modules index is the search over each table, for every key with
// a lead byte: the tables' generator works it out beside the table.
TEST(ZhTables, IndexIsTheSearch) {
  struct Table {
    const char* name;
    const code_pair* pairs;
    std::size_t entries;
    const std::uint16_t* index;
  };
  const Table tables[] = {
      {"gbk_big5_tab", gbk_big5_tab, std::size(gbk_big5_tab), gbk_big5_tab_index},
      {"hkscs_big5p_tab", hkscs_big5p_tab, std::size(hkscs_big5p_tab), hkscs_big5p_tab_index},
      {"big5p_hkscs_tab", big5p_hkscs_tab, std::size(big5p_hkscs_tab), big5p_hkscs_tab_index},
  };
  for (const Table& t : tables) {
    for (std::uint32_t key = 0x8000; key <= 0xFFFF; ++key) {
      const long i = binsearch(key, t.pairs, t.entries);
      ASSERT_EQ(t.index[key - 0x8000], i < 0 ? 0u : t.pairs[i].value) << t.name << " " << std::hex << key;
    }
  }
}

TEST(ZhModules, Scenarios) {
  const Scenario scenarios[] = {
      {kGbk, kBig5, "a pair", {{bytes({0xB0, 0xA1}), 16, bytes({0xB0, 0xDA}), 0, 2}}},
      {kGbk, kBig5, "a pair without partner", {{bytes({0x81, 0x40}), 16, "__", 0, 2}}},
      {kGbk, kBig5, "A3DF", {{bytes({0xA3, 0xDF}), 16, bytes({0xA1, 0x5A}), 0, 2}}},
      {kGbk, kBig5, "four-byte GB18030", {{bytes({0x81, 0x30, 0x81, 0x30, 0x41}), 16, "__A", 0, 5}}},
      {kGbk, kBig5, "bad trail keeps the newline", {{bytes({0x81, 0x0A, 0x41}), 16, "\nA", 0, 3}}},
      {kGbk, kBig5, "broken four-byte form keeps the byte", {{bytes({0x81, 0x30, 0x0A}), 16, "\n", 0, 3}}},
      {kGbk, kBig5, "broken four-byte form, last byte", {{bytes({0x81, 0x30, 0x81, 0x41}), 16, "A", 0, 4}}},
      {kGbk, kBig5, "lead held across calls",
       {{bytes({0x41, 0xB0}), 16, "A", EINVAL, 2}, {bytes({0xA1}), 16, bytes({0xB0, 0xDA}), 0, 1}}},
      {kGbk, kBig5, "one free byte for a pair",
       {{bytes({0xB0, 0xA1}), 1, "", E2BIG, 1}, {bytes({0xA1}), 2, bytes({0xB0, 0xDA}), 0, 1}}},
      {kGbk, kBig5, "output full with input left", {{bytes({0x41, 0x42}), 1, "A", E2BIG, 1}}},
      {kHkscs, kBig5p, "a pair", {{bytes({0xA1, 0x50}), 16, bytes({0xA1, 0x45}), 0, 2}}},
      {kHkscs, kBig5p, "a telling row", {{bytes({0x89, 0x43}), 16, bytes({0xE8, 0x8A}), 0, 2}}},
      {kHkscs, kBig5p, "no partner", {{bytes({0x88, 0x40}), 16, "__", 0, 2}}},
      {kHkscs, kBig5p, "invalid trail stays in the input", {{bytes({0x88, 0x20}), 16, "", EILSEQ, 1}}},
      {kHkscs, kBig5p, "invalid trail 0xFF", {{bytes({0x41, 0x88, 0xFF}), 16, "A", EILSEQ, 2}}},
      {kHkscs, kBig5p, "after EILSEQ the byte converts on its own",
       {{bytes({0x88, 0x20}), 16, "", EILSEQ, 1}, {bytes({0x20}), 16, " ", 0, 1}}},
      {kHkscs, kBig5p, "lead held across calls",
       {{bytes({0x89}), 16, "", EINVAL, 1}, {bytes({0x43}), 16, bytes({0xE8, 0x8A}), 0, 1}}},
      {kBig5p, kHkscs, "a telling row", {{bytes({0x81, 0x40}), 16, bytes({0x99, 0xBB}), 0, 2}}},
      {kBig5p, kHkscs, "no partner", {{bytes({0xFE, 0xFC}), 16, bytes({0xA1, 0x40}), 0, 2}}},
      {kBig5p, kHkscs, "not in the table", {{bytes({0x80, 0x40}), 16, "__", 0, 2}}},
      {kBig5p, kHkscs, "one free byte", {{bytes({0x81, 0x40}), 1, "", E2BIG, 1}}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(std::string(s.from) + " -> " + s.to + ": " + s.why);
    auto conv = icvtest::open(s.from, s.to);
    for (const Call& c : s.calls) {
      const icvtest::Call r = icvtest::call(*conv, c.in, c.room);
      EXPECT_EQ(hex(r.out), hex(c.out));
      EXPECT_EQ(r.error, c.error);
      EXPECT_EQ(r.used, c.used);
    }
  }
}

TEST(ZhModules, ResetDropsAHeldLead) {
  for (const auto& pair : {std::pair{kGbk, kBig5}, std::pair{kHkscs, kBig5p}, std::pair{kBig5p, kHkscs}}) {
    auto conv = icvtest::open(pair.first, pair.second);
    EXPECT_EQ(icvtest::call(*conv, bytes({0xB0})).error, EINVAL);
    EXPECT_EQ(icvtest::reset(*conv), "");
    EXPECT_EQ(icvtest::call(*conv, "A").out, "A") << pair.first;
  }
}

// Every GBK two-byte code against glibc's GBK -> UTF-8 -> BIG5. The module
// writes "__" where glibc has no Big5 form.
TEST(ZhModules, GbkToBig5AgainstGlibc) {
  // The table's own choice: FULLWIDTH LOW LINE to 0xA15A, glibc 0xA1C4.
  const std::uint32_t expectedDifferences[] = {0xA3DF};
  auto conv = icvtest::open(kGbk, kBig5);
  int compared = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code{char(lead), char(trail)};
      const icvtest::Call r = icvtest::call(*conv, code);
      ASSERT_EQ(r.error, 0) << hex(code);
      const auto utf8 = icvtest::glibc("UTF-8", "GBK", code);
      const auto peer = utf8.ok ? icvtest::glibc("BIG5", "UTF-8", utf8.out) : icvtest::Peer{};
      std::string expect = peer.ok && peer.out.size() == 2 ? peer.out : "__";
      for (std::uint32_t d : expectedDifferences)
        if (d == ((lead << 8) | trail)) expect = r.out;
      EXPECT_EQ(hex(r.out), hex(expect)) << hex(code);
      ++compared;
    }
  }
  EXPECT_EQ(compared, 126 * 190);
}

TEST(ZhModules, EverySplitGivesTheWholeResult) {
  const struct {
    const char* from;
    const char* to;
    std::string text;
  } samples[] = {
      {kGbk, kBig5, bytes({0x41, 0xB0, 0xA1, 0x0A, 0x81, 0x30, 0x81, 0x30, 0xC4, 0xE3, 0x81, 0x0A, 0x42, 0xFE, 0x41})},
      {kHkscs, kBig5p, bytes({0x41, 0x89, 0x43, 0xA1, 0x50, 0x0A, 0x88, 0x40, 0xFE, 0xFE, 0x42})},
      {kBig5p, kHkscs, bytes({0x41, 0x81, 0x40, 0xA4, 0x40, 0x0A, 0xFE, 0xFC, 0x42})},
  };
  for (const auto& s : samples) {
    const icvtest::Whole one = icvtest::whole(s.from, s.to, s.text);
    ASSERT_EQ(one.error, 0) << s.from;
    for (std::size_t in = 1; in <= 8; ++in) {
      for (std::size_t out = 2; out <= 8; ++out) {  // 2: one pair
        const icvtest::Whole split = icvtest::chunked(s.from, s.to, s.text, in, out);
        EXPECT_EQ(split.error, 0) << s.from << " in " << in << " out " << out;
        EXPECT_EQ(hex(split.out), hex(one.out)) << s.from << " in " << in << " out " << out;
      }
    }
  }
}

// A call converts the whole characters before it at once; fed one byte a
// call, every character goes through the scanner byte by byte instead. Both
// roads give the same bytes over every lead and trail.
TEST(ZhModules, WholeCharactersAsByteByByte) {
  std::string gbk;  // every byte then every byte, so leads meet digits and stray bytes too
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned b = 0; b < 256; ++b) gbk += {char(a), char(b)};
  gbk += "end\n";  // the last 0xFF is no character: the text ends on none held
  std::string big5;  // every lead with every valid trail, ASCII between rows
  for (unsigned a = 0x80; a < 256; ++a) {
    for (unsigned b = 0x40; b < 0xFF; ++b) big5 += {char(a), char(b)};
    big5 += "row\n";
  }
  const struct {
    const char* from;
    const char* to;
    const std::string& text;
  } pairs[] = {{kGbk, kBig5, gbk}, {kHkscs, kBig5p, big5}, {kBig5p, kHkscs, big5}};
  for (const auto& p : pairs) {
    const icvtest::Whole one = icvtest::whole(p.from, p.to, p.text);
    ASSERT_EQ(one.error, 0) << p.from;
    for (std::size_t out : {std::size_t(3), std::size_t(4096)}) {
      const icvtest::Whole bytewise = icvtest::chunked(p.from, p.to, p.text, 1, out);
      ASSERT_EQ(bytewise.error, 0) << p.from;
      EXPECT_TRUE(bytewise.out == one.out) << p.from << " out " << out;
    }
    const icvtest::Whole tight = icvtest::chunked(p.from, p.to, p.text, p.text.size(), 3);
    EXPECT_TRUE(tight.out == one.out) << p.from << ": output three bytes a call";
  }
}

}  // namespace
