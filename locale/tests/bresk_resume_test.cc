// The word breaker starts at a place near the position that every scan
// passes, or at the last boundary it kept from there, instead of the
// text's first byte. These tests hold its answers against the scan from the
// first byte (the breaker as it was), on real Thai text with the real
// dictionary, on the same text as one run without separators, on texts and
// dictionaries made to sit on the edges of those rules, and on texts and
// dictionaries that change between calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"
#include "locale/bresk/wordbreak.h"
#include "locale/tests/thai_messages.h"
#include "locale/tests/thai_text.h"

using kit::bresk::Dictionary;

namespace {

using Bytes = std::vector<unsigned char>;

long offset(const unsigned char *r, const Bytes &t) { return r == nullptr ? -1 : static_cast<long>(r - t.data()); }

// WB and the scan from the first byte at pos over the same bytes (the
// first `size` of t); a failure names the position.
void same_answer(const Bytes &t, size_t pos, int dir, size_t size = 0) {
  const unsigned char *last = t.data() + (size == 0 ? t.size() : size) - 1, *p = t.data() + pos;
  EXPECT_EQ(offset(WB(t.data(), last, p, dir), t), offset(kit::bresk::break_from(t.data(), last, t.data(), p, dir), t))
      << "pos " << pos << " dir " << dir << " size " << size;
}

// WB against the scan from the first byte at every position in [from, to)
// (to may be the text's size itself), both directions; the count of
// positions that differ, the first few reported.
int differences(const std::string &s, size_t from, size_t to, size_t step = 1) {
  const Bytes t(s.begin(), s.end());
  const unsigned char *last = t.data() + t.size() - 1;
  int differ = 0;
  for (size_t pos = from; pos <= to && pos <= t.size(); pos += step)
    for (int dir : {1, -1}) {
      const unsigned char *p = t.data() + pos;
      const long now = offset(WB(t.data(), last, p, dir), t);
      const long before = offset(kit::bresk::break_from(t.data(), last, t.data(), p, dir), t);
      if (now != before && ++differ <= 5)
        ADD_FAILURE() << "pos " << pos << " dir " << dir << ": " << now << " against " << before;
    }
  return differ;
}

TEST(BreskResume, RealTextAgainstTheScanFromTheStart) {
  ASSERT_TRUE(Dictionary::acquire(std::string(KIT_STAGE_DIR) + "/usr/lib/locale/th_TH/LC_CTYPE/thaidic.dat"));
  EXPECT_TRUE(Dictionary::words_are_thai());
  const std::string text = thai_messages();
  ASSERT_GT(text.size(), 100000u);
  // Every position of slices of the whole text, each slice a text of its
  // own; then positions all over the whole text as one.
  for (size_t at = 0; at + 1200 < text.size(); at += text.size() / 6)
    EXPECT_EQ(differences(text.substr(at, 1200), 0, 1200), 0) << "slice at " << at;
  EXPECT_EQ(differences(text, 0, text.size(), 997), 0);
  Dictionary::release();
}

TEST(BreskResume, OneRunWithoutSeparators) {
  ASSERT_TRUE(Dictionary::acquire(std::string(KIT_STAGE_DIR) + "/usr/lib/locale/th_TH/LC_CTYPE/thaidic.dat"));
  const std::string run = without_separators(thai_messages().substr(0, 16000));
  const Bytes t(run.begin(), run.end());
  // As a caller walks it, boundary after boundary, then anywhere.
  for (size_t pos = 0; pos < t.size();) {
    same_answer(t, pos, 1);
    const unsigned char *b = WB(t.data(), t.data() + t.size() - 1, t.data() + pos, 1);
    pos = b == nullptr || b <= t.data() + pos ? pos + 1 : static_cast<size_t>(b - t.data());
  }
  std::mt19937 rng(30);
  for (int i = 0; i < 400; ++i) same_answer(t, rng() % (t.size() + 1), i % 2 ? 1 : -1);
  Dictionary::release();
}

TEST(BreskResume, TextChangedBetweenCalls) {
  ASSERT_TRUE(Dictionary::acquire(std::string(KIT_STAGE_DIR) + "/usr/lib/locale/th_TH/LC_CTYPE/thaidic.dat"));
  const std::string text = thai_messages().substr(0, 3000);
  Bytes t(text.begin(), text.end());
  std::mt19937 rng(31);
  const unsigned char *last = t.data() + t.size() - 1;
  for (int i = 0; i < 600; ++i) {
    const size_t pos = rng() % t.size();
    same_answer(t, pos, 1);  // keeps the run of pos
    // One byte changes in place: in the run before pos, or in the bytes
    // just after the boundary found, which decided where the word ended.
    const unsigned char *b = WB(t.data(), last, t.data() + pos, 1);
    const size_t after = b == nullptr ? pos : static_cast<size_t>(b - t.data());
    const size_t at = std::min(t.size() - 1, i % 2 ? after + 1 + rng() % 3 : pos - std::min<size_t>(pos, rng() % 8));
    t[at] = static_cast<unsigned char>(text[rng() % text.size()]);
    for (size_t q : {pos, after, std::min(after + 1, t.size())}) {
      same_answer(t, q, 1);
      same_answer(t, q, -1);
    }
  }
  // The same bytes seen with other ends, every end inside a few runs.
  for (size_t size = 1800; size < 1900; ++size)
    for (size_t pos = size - 40; pos < size; pos += 3) {
      same_answer(t, pos, 1);
      same_answer(t, pos, 1, size);
      same_answer(t, pos, -1, size);
    }
  Dictionary::release();
}

class SmallDictionary : public ::testing::Test {
 protected:
  void use(std::vector<std::string> words) {
    ASSERT_FALSE(Dictionary::mapped());
    ASSERT_TRUE(Dictionary::acquire(write_file("resume.dat", dictionary_image(std::move(words)))));
  }
  void TearDown() override { Dictionary::release(); }
};

// Texts on the edges: separators of every kind between and inside Thai
// runs, a long run without any, signs and digits the machine skips without
// a boundary, failed syllables just before a separator, the text's ends.
std::vector<std::string> edge_texts() {
  const std::string words = tis("กินข้าวปลาทูน้ำไปมา");
  std::string long_run;
  while (long_run.size() < 600) long_run += tis("กินข้าวปลาทูน้ำไปมาฆกินๆ๑๒ปลา");
  return {
      "  " + words + " " + words + "  ",
      words + ". " + words + ".." + words + "\n\r" + words,
      "abc" + words + "x.y" + words + "\xA0\xFF" + words + "\xDB" + tis("กิน"),
      tis("ฆฆฆ") + " " + tis("กินข้าวฆ") + "," + tis("ปลา") + tis("ๆ") + " " + tis("๑๒๓") + words,
      tis("เกินไป") + " " + tis("กินข้") + "!" + tis("ข้าวน้ำ"),
      long_run,
      " " + long_run + "." + long_run,
      tis("กิน") + tis("ก") + std::string(40, '\xD4') + tis("กินข้าว") + std::string(30, '\xD4') + tis("ปลา"),
  };
}

TEST_F(SmallDictionary, EdgeTextsAgainstTheScanFromTheStart) {
  use({tis("กิน"), tis("กินข้าว"), tis("ข้าว"), tis("น้ำ"), tis("ปลา"), tis("ปลาทู"), tis("ไป"), tis("มา"),
       tis("เกิน")});
  EXPECT_TRUE(Dictionary::words_are_thai());
  for (const std::string &text : edge_texts()) EXPECT_EQ(differences(text, 0, text.size()), 0);
}

TEST_F(SmallDictionary, ANewDictionaryIsNotMixedWithTheOld) {
  use({tis("กิน"), tis("กินข้าว"), tis("ข้าว"), tis("ปลา")});
  const std::string s = tis("กินข้าวปลากินข้าว ปลากินข้าวปลา");
  const Bytes t(s.begin(), s.end());
  for (size_t pos = 0; pos <= t.size(); ++pos) same_answer(t, pos, 1);
  Dictionary::release();
  use({tis("กิน"), tis("ข้าวปลา"), tis("ปลากิน")});
  for (size_t pos = t.size() + 1; pos-- > 0;) {  // the run kept under the old one first
    same_answer(t, pos, 1);
    same_answer(t, pos, -1);
  }
}

TEST_F(SmallDictionary, KeptBoundariesFollowTheBytesTheyWereFoundOn) {
  use({tis("กิน"), tis("กินข้าว"), tis("ข้าว"), tis("ข้าน"), tis("ปลา")});
  // After กิน the next bytes ended the word: once they make กินข้าว, the
  // boundary at 3 is no more.
  const std::string before = tis("กินข้านปลา"), after = tis("กินข้าวปลา");
  Bytes t(before.begin(), before.end());
  same_answer(t, 0, 1);
  t.assign(after.begin(), after.end());
  same_answer(t, 3, -1);
  // The same bytes with an end that cuts กินข้าว, then without it.
  const Bytes u(after.begin(), after.end());
  same_answer(u, 0, 1, 6);
  same_answer(u, 3, -1);
}

TEST_F(SmallDictionary, WordsWithOtherBytesScanFromTheStart) {
  // A word that holds a space or a full stop reaches across a run end: the
  // breaker must not start there.
  use({tis("กิน"), tis("กิน") + " " + tis("ข้าว"), tis("ข้าว"), tis("ปลา") + "." + tis("ทู"), tis("ปลา")});
  EXPECT_FALSE(Dictionary::words_are_thai());
  const std::string text = tis("กิน ข้าวปลา.ทู กิน ข้าว ปลา.ทูปลา");
  EXPECT_EQ(differences(text, 0, text.size()), 0);
  const Bytes t(text.begin(), text.end());
  EXPECT_EQ(kit::bresk::resume_point(t.data(), t.data() + t.size() - 1, t.data() + 20), t.data());
}

}  // namespace
