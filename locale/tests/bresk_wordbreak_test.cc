// The word breaker and the dictionary searches on a small dictionary of
// our own, where every answer is known.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/scratch_dir.h"
#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"
#include "locale/tests/thai_text.h"

using kit::bresk::Dictionary;

namespace {

const unsigned char *bytes(const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); }

class WordBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    words_ = {tis("กิน"), tis("กินข้าว"), tis("ข้าว"), tis("น้ำ"), tis("ปลา"), tis("ปลาทู"), tis("ไป"), tis("มา")};
    ASSERT_FALSE(Dictionary::mapped());
    ASSERT_TRUE(Dictionary::acquire(write_file("wordbreak.dat", dictionary_image(words_))));
  }
  void TearDown() override { Dictionary::release(); }

  // WB over an exactly sized copy of the text, so any read past it shows.
  long wb(const std::string &text, size_t pos, int dir) {
    std::vector<unsigned char> copy(text.begin(), text.end());
    const unsigned char *r = WB(copy.data(), copy.data() + copy.size() - 1, copy.data() + pos, dir);
    return r == nullptr ? -1 : static_cast<long>(r - copy.data());
  }
  int num() const { return Dictionary::count(); }
  std::vector<std::string> words_;
};

TEST_F(WordBreak, Searches) {
  const std::string kin = tis("กิน"), kinkhao = tis("กินข้าว"), pla = tis("ปลา"), ma = tis("มา");
  // Word 0 is empty; words 1.. follow in byte order.
  const int idx_kin = find_static(bytes(kin), 3, 0, num());
  ASSERT_NE(idx_kin, 0);
  EXPECT_EQ(std::memcmp(Dictionary::word(idx_kin).bytes, kin.data(), 3), 0);
  EXPECT_NE(find_static(bytes(kinkhao), 5, 0, num()), 0);  // a prefix of a word
  EXPECT_EQ(find_static(bytes(tis("กข")), 2, 0, num()), 0);
  EXPECT_EQ(find_static(bytes(kin), 1, 0, num()), 0);       // too short to look up
  EXPECT_EQ(find_static(nullptr, 3, 0, num()), 0);
  EXPECT_EQ(find_static(bytes(kin), 3, 5, 2), 0);            // empty range
  EXPECT_NE(find_static(bytes(ma), 2, 0, num()), 0);         // the last word is within reach
  EXPECT_NE(find_static(bytes(tis("ไป")), 2, 0, num()), 0);
  EXPECT_EQ(find_static(bytes(kin), 3, 0, 1000000), find_static(bytes(kin), 3, 0, num()));  // bounds clipped

  const int idx_kinkhao = checkword(bytes(kinkhao), 7, idx_kin, num());
  ASSERT_NE(idx_kinkhao, 0);
  EXPECT_EQ(Dictionary::word(idx_kinkhao).size, 7u);
  EXPECT_EQ(checkword(bytes(kinkhao), 5, idx_kin, num()), 0);  // a prefix is no word
  EXPECT_NE(checkword(bytes(pla), 3, 1, num()), 0);
  EXPECT_EQ(checkword(bytes(pla), 3, num() + 1, num()), 0);
  EXPECT_NE(find_dynamic(bytes(kinkhao), 6, idx_kin, num()), 0);
  EXPECT_EQ(find_dynamic(bytes(tis("กินป")), 4, idx_kin, num()), 0);
}

TEST_F(WordBreak, Boundaries) {
  struct Case {
    const char *what;
    std::string text;
    size_t pos;
    int dir;
    long expected;
  };
  const Case cases[] = {
      {"one byte: no syllable", tis("ก"), 0, 1, -1},
      {"two bytes: no syllable", tis("กก"), 0, 1, -1},
      {"the longest exact word wins", tis("กินข้าว"), 0, 1, 7},
      {"a word and the next", tis("กินข้าวไปมา"), 7, 1, 9},
      {"after leading white space", "   " + tis("กินข้าว"), 1, 1, 3},
      {"a syllable that begins no word is dropped one byte at a time", tis("ฆกินข้าว"), 0, 1, 8},
      {"backward: the start of the word around pos", tis("กินข้าวปลาทู"), 9, -1, 7},
      {"backward inside the first word", tis("กินข้าวปลาทู"), 3, -1, 0},
      {"a run of Latin letters is one unit", "abc" + tis("ปลา"), 0, 1, 3},
  };
  for (const Case &c : cases) EXPECT_EQ(wb(c.text, c.pos, c.dir), c.expected) << c.what;
}

TEST_F(WordBreak, NeverReadsPastTheText) {
  // Cut inside words and syllables, at every length.
  const std::string text = tis("กินข้าวปลาทูน้ำ");
  for (size_t n = 1; n <= text.size(); ++n)
    for (size_t pos = 0; pos < n; ++pos) {
      wb(text.substr(0, n), pos, 1);
      wb(text.substr(0, n), pos, -1);
    }
}

TEST(WordBreakNoDictionary, SearchesFindNothing) {
  ASSERT_FALSE(Dictionary::mapped());
  const std::string text = tis("กินข้าว");
  EXPECT_EQ(find_static(bytes(text), 3, 0, 100), 0);
  EXPECT_EQ(checkword(bytes(text), 3, 1, 100), 0);
  EXPECT_EQ(WB(bytes(text), bytes(text) + text.size() - 1, bytes(text), 1), nullptr);
}

// A FIFO or a directory in the dictionary's place is no dictionary, refused
// at once (the alarm ends a hang).
TEST(WordBreakNoDictionary, SpecialFilesAreRefused) {
  const kit::ScratchDir scratch("thaidic");
  const std::string fifo = scratch.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(20);
  EXPECT_FALSE(Dictionary::acquire(fifo));
  EXPECT_FALSE(Dictionary::acquire(scratch.path()));
  alarm(0);
  EXPECT_FALSE(Dictionary::mapped());
}

}  // namespace
