// Word breaks of bresk on a Thai corpus against two other Thai word
// breakers, libthai's th_brk_find_breaks and swath. The algorithms differ by
// design (syllables then the longest word, against libthai's and swath's
// own searches), so the test prints precision and recall against each and
// asserts only a floor.
//
// The corpus is generated: words drawn with a fixed seed from the
// dictionary's own list (libthai-data's), in lines of runs of words
// separated by spaces.
#include <gtest/gtest.h>
#include <thai/thbrk.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"
#include "locale/tests/thai_text.h"

using kit::bresk::Dictionary;

namespace {

constexpr double kFloor = 0.9;

std::string make_corpus(size_t words) {
  std::mt19937 rng(20261221);
  const int num = Dictionary::count();
  std::string text;
  for (size_t i = 0; i < words; ++i) {
    const kit::bresk::WordView w = Dictionary::word(1 + static_cast<int>(rng() % static_cast<unsigned>(num - 1)));
    text.append(reinterpret_cast<const char *>(w.bytes), w.size);
    if (i % 7 == 6) text += (i % 21 == 20) ? "\n" : " ";
  }
  return text;
}

bool thai(unsigned char b) { return b >= 0xA1; }

// Only boundaries between two Thai bytes say anything about the breakers.
std::set<long> inner(const std::string &text, const std::set<long> &all) {
  std::set<long> out;
  for (long b : all)
    if (b > 0 && b < static_cast<long>(text.size()) && thai(text[b - 1]) && thai(text[b])) out.insert(b);
  return out;
}

std::set<long> ours(const std::string &text) {
  void *h = __m_scanfor_open("th\0");
  EXPECT_NE(h, reinterpret_cast<void *>(-1));
  std::set<long> out;
  for (long pos = 0; pos < static_cast<long>(text.size());) {
    const long b = __m_strscanfor(h, text.data(), text.size(), static_cast<size_t>(pos), BRESK_FORWARD, BRESK_WORD, 0);
    if (b <= pos) {
      ++pos;
      continue;
    }
    out.insert(b);
    pos = b;
  }
  __m_scanfor_close(h);
  return inner(text, out);
}

std::set<long> libthai(const std::string &text) {
  ThBrk *brk = th_brk_new(nullptr);
  EXPECT_NE(brk, nullptr);
  std::vector<int> pos(text.size() + 1);
  const int n = th_brk_find_breaks(brk, reinterpret_cast<const thchar_t *>(text.c_str()), pos.data(), pos.size());
  th_brk_delete(brk);
  return inner(text, std::set<long>(pos.begin(), pos.begin() + std::max(n, 0)));
}

std::set<long> swath(const std::string &text) {
  const std::string in = write_file("corpus.tis", text);
  const std::string cmd = "swath -b '|' < '" + in + "'";
  FILE *p = popen(cmd.c_str(), "r");
  std::set<long> out;
  if (p == nullptr) return out;
  long at = 0;
  for (int c; (c = std::fgetc(p)) != EOF;) {
    if (c == '|') out.insert(at);
    else ++at;
  }
  pclose(p);
  return inner(text, out);
}

struct Score {
  double precision, recall;
};

Score score(const std::set<long> &found, const std::set<long> &reference) {
  size_t common = 0;
  for (long b : found) common += reference.count(b);
  return {found.empty() ? 0 : double(common) / double(found.size()),
          reference.empty() ? 0 : double(common) / double(reference.size())};
}

TEST(BreskCorpus, AgainstLibthaiAndSwath) {
  const char arg[4] = {'t', 'h', 0, 0};
  void *h = __m_scanfor_open(arg);  // keeps the dictionary mapped for the corpus
  ASSERT_NE(h, reinterpret_cast<void *>(-1));
  const std::string text = make_corpus(2000);
  const std::set<long> mine = ours(text), theirs = libthai(text), swaths = swath(text);
  ASSERT_FALSE(theirs.empty());
  ASSERT_FALSE(swaths.empty());
  const Score vs_libthai = score(mine, theirs), vs_swath = score(mine, swaths);
  std::printf("corpus of %zu bytes: bresk %zu, libthai %zu, swath %zu inner boundaries\n", text.size(),
              mine.size(), theirs.size(), swaths.size());
  std::printf("  against libthai: precision %.3f recall %.3f\n", vs_libthai.precision, vs_libthai.recall);
  std::printf("  against swath:   precision %.3f recall %.3f\n", vs_swath.precision, vs_swath.recall);
  EXPECT_GE(vs_libthai.precision, kFloor);
  EXPECT_GE(vs_libthai.recall, kFloor);
  EXPECT_GE(vs_swath.precision, kFloor);
  EXPECT_GE(vs_swath.recall, kFloor);
  __m_scanfor_close(h);
}

}  // namespace
