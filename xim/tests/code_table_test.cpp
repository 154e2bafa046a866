// The ".ct" reader: prefix search, paging, and refusal of unsound files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/xim/ct_writer.h"
#include "xim/core/code_table.h"

namespace {

using xim::CodeTable;
using xim::kCodeTableHeaderSize;

// Turns key and candidate pairs into table bytes through the writer. A failed build is recorded by
// EXPECT_TRUE but does not stop the test, so the bytes are still returned.
std::vector<unsigned char> compile(const std::vector<ximtools::CtEntry>& entries) {
  ximtools::CtSource source;
  source.entries = entries;
  std::vector<unsigned char> bytes;
  std::string error;
  EXPECT_TRUE(ximtools::build_code_table(source, &bytes, &error)) << error;
  return bytes;
}

CodeTable load(const std::vector<unsigned char>& bytes) {
  CodeTable table;
  EXPECT_EQ(table.load_bytes(bytes.data(), bytes.size()), CodeTable::Load::kOk);
  return table;
}

// Both ends start at -7, which no test expects, so a search that leaves them unwritten shows up as
// a mismatch. A search without a match gives first 1 and last 0, which makes loops from first to
// last run zero times.
std::pair<int, int> search(const CodeTable& table, const char* key) {
  int first = -7, last = -7;
  table.find_candidate(key, &first, &last);
  return {first, last};
}

TEST(CodeTableSearch, PrefixRuns) {
  // The expected indexes count entries in key order, not in the order given here: a is 0, zha 1,
  // zhuangz 5, zhuangzi 6 and zz 7, although zhuangzi is listed before zhuangz.
  CodeTable t = load(compile({{"a", "A"}, {"zha", "1"}, {"zhai", "2"}, {"zhan", "3"}, {"zhe", "4"},
                              {"zhuangzi", "5"}, {"zhuangz", "6"}, {"zz", "7"}}));
  struct Case {
    const char* key;
    int first, last;
  } cases[] = {
      {"z", 1, 7},        // a single key: the whole range of its first character
      {"zh", 1, 6},       // zha zhai zhan zhe zhuangz zhuangzi
      {"zha", 1, 3},      // zha zhai zhan
      {"zhai", 2, 2},     // exactly one
      {"zhuangz", 5, 6},  // rests longer than four characters live in the pool
      {"zhuangzi", 6, 6},
      {"zhuangzix", 1, 0},
      {"zz", 7, 7},
      {"a", 0, 0},
      {"b", 1, 0},        // no entry for the character
      {"zb", 1, 0},
      {"\x01", 1, 0},     // outside the index
  };
  for (const Case& c : cases) {
    auto [first, last] = search(t, c.key);
    EXPECT_EQ(first, c.first) << c.key;
    EXPECT_EQ(last, c.last) << c.key;
  }
  // Candidate "5" was given with zhuangzi, so finding it at 6 shows that sorting moved the text
  // together with its key. The rest of a key leaves out its first character.
  EXPECT_STREQ(t.candidate(6), "5");
  EXPECT_EQ(t.key_rest(6), "huangzi");
}

TEST(CodeTableSearch, EqualKeysKeepTheirOrder) {
  CodeTable t = load(compile({{"ma", "3"}, {"mb", "x"}, {"ma", "1"}, {"ma", "2"}}));
  EXPECT_EQ(search(t, "ma"), std::make_pair(0, 2));
  EXPECT_STREQ(t.candidate(0), "3");
  EXPECT_STREQ(t.candidate(1), "1");
  EXPECT_STREQ(t.candidate(2), "2");
}

TEST(CodeTablePages, SelectionsAndPaging) {
  std::vector<ximtools::CtEntry> entries;
  // Twelve entries share one key and carry the candidates "a" to "l", so index 4 is "e".
  for (int i = 0; i < 12; ++i) entries.push_back({"k", std::string(1, static_cast<char>('a' + i))});
  CodeTable t = load(compile(entries));
  char blocks[30][3];
  char* cand[30];
  for (int i = 0; i < 30; ++i) cand[i] = blocks[i];

  int first = 0, last = 11, pos, pf, pl;
  xim::first_page(first, last, 5, &pos, &pf, &pl);
  EXPECT_EQ(xim::make_selections(t, cand, 3, &pf, &pl, 0, 0), 5);
  EXPECT_STREQ(cand[4], "e");
  // The argument order differs from first_page: last comes before first, and pl before pf. All are
  // int pointers, so a swap would compile. The flag true moves forward and false moves back.
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, true, 5);
  EXPECT_EQ(std::make_pair(pf, pl), std::make_pair(5, 9));
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, true, 5);
  EXPECT_EQ(std::make_pair(pf, pl), std::make_pair(10, 11));
  // The beep goes to standard output, so capture starts just before the call and must end in
  // exactly one bell character.
  testing::internal::CaptureStdout();
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, true, 5);  // beeps and stays
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
  EXPECT_EQ(std::make_pair(pf, pl), std::make_pair(10, 11));
  // Two steps back from 10..11 pass through 5..9 and end at 0..4.
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, false, 5);
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, false, 5);
  EXPECT_EQ(std::make_pair(pf, pl), std::make_pair(0, 4));
  testing::internal::CaptureStdout();
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, false, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
  EXPECT_EQ(std::make_pair(pf, pl), std::make_pair(0, 4));

  // Eleven matches: six on the second page, then the last two with a beep.
  last = 10;
  // The page state still belongs to the walk over twelve matches, so it is set up again for the
  // new last index. With five to a page, index 10 would stand alone on a third page; it joins the
  // second instead, giving 5..10.
  xim::first_page(first, last, 5, &pos, &pf, &pl);
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, true, 5);
  EXPECT_EQ(std::make_pair(pf, pl), std::make_pair(5, 10));
  EXPECT_EQ(xim::make_selections(t, cand, 3, &pf, &pl, 0, 0), 6);
  testing::internal::CaptureStdout();
  xim::move_search_pointer(&pos, &last, &first, &pl, &pf, true, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
  EXPECT_EQ(std::make_pair(pf, pl), std::make_pair(9, 10));

  int empty_first = 1, empty_last = 0;
  EXPECT_EQ(xim::make_selections(t, cand, 3, &empty_first, &empty_last, 0, 0), 0);
}

TEST(CodeTablePages, CandidatesCutOnCharacterBoundaries) {
  // Room for four bytes and the terminator. Two double-byte characters fit exactly; after a
  // leading "a" only one does, because the fourth byte would be half a character.
  char out[5];
  xim::copy_text_cut(out, sizeof out, "\xB0\xA1\xB0\xA2\xB0\xA3");
  EXPECT_STREQ(out, "\xB0\xA1\xB0\xA2");
  xim::copy_text_cut(out, sizeof out, "a\xB0\xA1\xB0\xA2");
  EXPECT_STREQ(out, "a\xB0\xA1");
  xim::copy_text_cut(out, sizeof out, "ab\xB0");  // a lead byte without its trail
  EXPECT_STREQ(out, "ab");
}

// Overwrites four bytes at the given offset, lowest byte first: 5000 is 0x1388 and becomes 88 13
// 00 00. The offset is not checked, so all four bytes must lie inside the vector.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(CodeTableLoad, UnsoundFilesAreRefused) {
  const std::vector<unsigned char> good = compile({{"ab", "x"}, {"abcdefg", "y"}, {"b", "z"}});
  // Byte offsets into the image, to be kept in step with the file layout. Cutting the file to 25
  // bytes therefore keeps the magic and ends just before N.
  const size_t n_at = 25, m_at = 29, index = 37, entries = xim::kCodeTableHeaderSize;
  // Index slots are 12 bytes each and start at character 0x20. For 'a' that is slot 65, so the
  // offset is 37 + 780 + 8 = 825, and adding 12 reaches the same field of 'b'.
  const size_t end_a = index + ('a' - 0x20) * 12 + 8;
  struct Case {
    const char* what;
    void (*damage)(std::vector<unsigned char>&);
    CodeTable::Load expected;
  };
  // The damage functions are lambdas without captures, which lets them convert to plain function
  // pointers; static variables can be named inside them without being captured.
  static size_t s_n_at = n_at, s_m_at = m_at, s_end_a = end_a, s_entries = entries;
  const Case cases[] = {
      {"wrong magic", [](auto& b) { b[0] = '['; }, CodeTable::Load::kBadHeader},
      {"only the magic", [](auto& b) { b.resize(25); }, CodeTable::Load::kInconsistent},
      {"short", [](auto& b) { b.pop_back(); }, CodeTable::Load::kInconsistent},
      {"trailing bytes", [](auto& b) { b.push_back(0); }, CodeTable::Load::kInconsistent},
      {"N too large", [](auto& b) { put32(b, s_n_at, 0x20000000); }, CodeTable::Load::kInconsistent},
      {"M too large", [](auto& b) { put32(b, s_m_at, 0xFFFFFFFF); }, CodeTable::Load::kInconsistent},
      {"end beyond N", [](auto& b) { put32(b, s_end_a, 9); }, CodeTable::Load::kInconsistent},
      {"ends falling", [](auto& b) { put32(b, s_end_a + 12, 1); }, CodeTable::Load::kInconsistent},
      {"candidate outside pool", [](auto& b) { put32(b, s_entries + 4, 5000); }, CodeTable::Load::kInconsistent},
      {"key rest outside pool", [](auto& b) { put32(b, s_entries + 8, 0x80000000u | 4000); },
       CodeTable::Load::kInconsistent},
      {"pool without terminator", [](auto& b) { b.back() = 'q'; }, CodeTable::Load::kInconsistent},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, so one case's damage does not carry into the next.
    std::vector<unsigned char> bytes = good;
    c.damage(bytes);
    // The table already holds "q", a key the damaged file lacks. If a refused load had replaced or
    // emptied it, the search below would no longer give 0..0.
    CodeTable t = load(compile({{"q", "kept"}}));
    EXPECT_EQ(t.load_bytes(bytes.data(), bytes.size()), c.expected) << c.what;
    EXPECT_EQ(search(t, "q"), std::make_pair(0, 0)) << c.what << ": the previous table stays";
  }
  CodeTable missing;
  EXPECT_EQ(missing.load("/nonexistent/table.ct"), CodeTable::Load::kCannotOpen);
}

// Random damage to a real-sized table: the loader either refuses it or
// yields a table whose searches return only entries of the typed prefix, and
// whose candidates are texts of the file's own pool (the sanitizer build
// checks that nothing reads outside). The undamaged table finds every entry.
TEST(CodeTableLoad, FuzzedTables) {
  std::vector<ximtools::CtEntry> entries;
  // Since 7919 shares no factor with 1000, the 200 numbers are all different. Entry 1, for
  // example, has the key "b919" and the candidate B0 A2.
  for (int i = 0; i < 200; ++i)
    entries.push_back({std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i * 7919 % 1000),
                       "\xB0" + std::string(1, static_cast<char>(0xA1 + i % 90))});
  const std::vector<unsigned char> good = compile(entries);
  CodeTable whole = load(good);
  for (char c = 'a'; c <= 'z'; ++c) {
    const char key[3] = {c, '1', '\0'};
    auto [first, last] = search(whole, key);
    // Multisets compare how often each candidate occurs but not the order, so an entry missed or
    // returned twice fails.
    std::multiset<std::string> want, got;
    for (const auto& e : entries)
      if (e.key.compare(0, 2, key) == 0) want.insert(e.candidate);
    for (int i = first; i <= last; ++i) got.insert(whole.candidate(i));
    EXPECT_EQ(got, want) << key;
  }
  // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  std::mt19937 rng(20261221);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<unsigned char> bytes = good;
    // One to eight bytes are overwritten, possibly with the value they already had. About one
    // round in ten is also cut to a shorter length, which may be zero.
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<unsigned char>(rng());
    if (rng() % 10 == 0) bytes.resize(rng() % bytes.size());
    CodeTable t;
    if (t.load_bytes(bytes.data(), bytes.size()) != CodeTable::Load::kOk) continue;
    ++accepted;
    const std::string file(bytes.begin(), bytes.end());
    for (char c = 0x20; c < 0x7F; ++c) {
      const char key[3] = {c, '1', '\0'};
      auto [first, last] = search(t, key);
      if (first > last) continue;
      // ASSERT rather than EXPECT, so that a bad range ends the test before the loop below uses it
      // as indexes.
      ASSERT_TRUE(first >= 0 && last < t.size()) << first << ".." << last << " of " << t.size();
      for (int i = first; i <= last; ++i) {
        ASSERT_EQ(t.first_char(i), c) << "entry " << i;
        ASSERT_EQ(t.match("1", i), 0) << "entry " << i;
        // The terminator is part of the searched text, so the candidate must occur in the file
        // with its closing NUL. The search starts after the header, whose bytes therefore cannot
        // supply the match.
        ASSERT_NE(file.find(std::string(t.candidate(i)) + '\0', kCodeTableHeaderSize), std::string::npos)
            << "entry " << i;
      }
    }
  }
  // Without one accepted table the checks inside the loop would never have run, and the test would
  // pass without testing them.
  EXPECT_GT(accepted, 0);
}

}  // namespace
