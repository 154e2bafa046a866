// bresk's scanner: its boundary kinds at their edges, the process-wide
// dictionary mapping, and dictionaries that are truncated or corrupt.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"
#include "locale/tests/thai_text.h"

using kit::bresk::Dictionary;

namespace {

// Drives the C entry points that open a handle, scan narrow or wide text from a position and close
// it, checking the returned offset and, for failures, errno. Fixture tests get a handle from SetUp
// and give it back in TearDown; the others manage handles or the dictionary themselves. The
// dictionary mapping belongs to the whole process, so a test that leaves it held breaks later
// checks that nothing is mapped. The last test feeds generated bytes and checks only the range of
// the answers.
void *const kFailed = reinterpret_cast<void *>(-1);
const char kArg[4] = {'t', 'h', 0, 0};

class BreskScan : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = __m_scanfor_open(kArg);
    ASSERT_NE(handle_, kFailed);
  }
  void TearDown() override { __m_scanfor_close(handle_); }
  long scan(const std::string &text, size_t pos, int dir, uint32_t flags, int mode = BRESK_BOUNDARY) {
    return __m_strscanfor(handle_, text.data(), text.size(), pos, dir, flags, mode);
  }
  void *handle_ = nullptr;
};

struct ScanCase {
  const char *what;
  std::string text;
  size_t pos;
  int dir;
  uint32_t flags;
  int mode;
  long expected;
};

TEST_F(BreskScan, Kinds) {
  const std::string cons_tone_cons = tis("ก่ก");
  // BRESK_SPACE looks only at the byte at pos, hence -1 for a letter where the searching kinds
  // would move on. The two directions report different sides of a hit: the full stop of "a.bc" is
  // at 1, and the backward scan from 3 answers 1 + 1 = 2, while forward scans give the offset of
  // the hit itself.
  const ScanCase cases[] = {
      {"pos at len forward returns len at once", "abc", 3, BRESK_FORWARD, BRESK_SENTENCE, 0, 3},
      {"space at pos", "a b", 1, BRESK_FORWARD, BRESK_SPACE, 0, 1},
      {"letter at pos is no space", "a b", 0, BRESK_FORWARD, BRESK_SPACE, 0, -1},
      {"space flag at the end reads nothing", "a ", 2, BRESK_FORWARD, BRESK_SPACE, 0, -1},
      {"full stop ends the sentence", "A.", 0, BRESK_FORWARD, BRESK_SENTENCE, 0, 1},
      {"colon too", "ab:c", 0, BRESK_FORWARD, BRESK_SENTENCE, 0, 2},
      {"backward reports the position after the hit", "a.bc", 3, BRESK_BACKWARD, BRESK_SENTENCE, 0, 2},
      // Every kind also takes the class test: in mode 1 a byte with none of
      // the flag bits in its class ends the run at once.
      {"run end: the full stop's class has no sentence bit", "..a", 0, BRESK_FORWARD, BRESK_SENTENCE, 1, 0},
      {"line end", "ab\ncd", 0, BRESK_FORWARD, BRESK_LINE_END, 0, 2},
      {"line end backward", "a\nbc", 3, BRESK_BACKWARD, BRESK_LINE_END, 0, 2},
      {"end of a run of line ends", "\n\nx", 0, BRESK_FORWARD, BRESK_LINE_END, 1, 2},
      {"a blank line", "a\n\nb", 0, BRESK_FORWARD, BRESK_LINE, 0, 1},
      {"a single line end is no line boundary", "a\nbc", 0, BRESK_FORWARD, BRESK_LINE, 0, 4},
      {"soft hyphen before a line end", "a\xAD\nb", 0, BRESK_FORWARD, BRESK_SOFT_HYPHEN, 0, 2},
      {"soft hyphen before the last line end", "a\xAD\n", 0, BRESK_FORWARD, BRESK_SOFT_HYPHEN, 0, 3},
      {"consonant and tone mark form one cell", cons_tone_cons, 0, BRESK_FORWARD, BRESK_CELL, 0, 2},
      {"two consonants are two cells", tis("กก"), 0, BRESK_FORWARD, BRESK_CELL, 0, 1},
      {"within a cell, mode 1: the class test hits first", cons_tone_cons, 0, BRESK_FORWARD, BRESK_CELL, 1, 0},
      {"within a cell, mode 1, backward", cons_tone_cons, 2, BRESK_BACKWARD, BRESK_CELL | 0x1, 1, 1},
      {"nothing found forward gives len", "abc", 0, BRESK_FORWARD, BRESK_LINE_END, 0, 3},
      {"nothing found backward gives 0", "abc", 2, BRESK_BACKWARD, BRESK_LINE_END, 0, 0},
      {"class test alone: a Thai consonant", "ab" + tis("ก"), 0, BRESK_FORWARD, 0x1, 0, 0},
      {"class test alone: digits", "ab12", 0, BRESK_FORWARD, 0x8, 0, 2},
  };
  for (const ScanCase &c : cases) EXPECT_EQ(scan(c.text, c.pos, c.dir, c.flags, c.mode), c.expected) << c.what;
}

// Kinds accepts position 3 of "abc", so 4 is the first one refused; an empty text is refused even
// at 0. errno is zeroed before each call so that a stale EINVAL cannot satisfy the check.
TEST_F(BreskScan, BadArguments) {
  errno = 0;
  EXPECT_EQ(scan("abc", 4, BRESK_FORWARD, BRESK_SENTENCE), -1);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_EQ(scan("", 0, BRESK_FORWARD, BRESK_SENTENCE), -1);
  EXPECT_EQ(errno, EINVAL);
  // A cell test with no pair left to look at cannot succeed.
  errno = 0;
  EXPECT_EQ(scan(tis("ก"), 0, BRESK_FORWARD, BRESK_CELL), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(BreskScan, Words) {
  // Each Thai character is one byte here, so the two words take bytes 0 to 5 and 6 to 9, and the
  // space sits at 10. The backward scan from 8, inside the second word, returns that word's start,
  // 6.
  const std::string text = tis("สวัสดีครับ ผมชื่อสมชาย");
  EXPECT_EQ(scan(text, 0, BRESK_FORWARD, BRESK_WORD), 6);
  EXPECT_EQ(scan(text, 6, BRESK_FORWARD, BRESK_WORD), 10);
  EXPECT_EQ(scan(text, 8, BRESK_BACKWARD, BRESK_WORD), 6);
  // One or two bytes: the word breaker has nothing to say.
  errno = 0;
  // The answer 2 is the text's length, the same as for a search without a hit; only errno tells
  // that the word breaker failed.
  EXPECT_EQ(scan(tis("กก"), 0, BRESK_FORWARD, BRESK_WORD), 2);
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_EQ(scan(tis("กก"), 0, BRESK_FORWARD, BRESK_WORD, BRESK_RUN_END), 0);
}

TEST_F(BreskScan, WideText) {
  // setlocale uses LOCPATH to find the locale, so it has to be set first. The wide text is
  // converted under this LC_CTYPE, one byte per character, which makes 6 the same boundary as in
  // Words.
  setenv("LOCPATH", KIT_GLIBC_LOCALES, 1);
  ASSERT_NE(std::setlocale(LC_CTYPE, "th_TH.TIS-620"), nullptr);
  const wchar_t text[] = L"สวัสดีครับ";
  EXPECT_EQ(__m_wcsscanfor(handle_, text, 10, 0, BRESK_FORWARD, BRESK_WORD, 0), 6);
  // Only what the conversion wrote is scanned.
  EXPECT_EQ(__m_wcsscanfor(handle_, L"ab.", 8, 0, BRESK_FORWARD, BRESK_SENTENCE, 0), 2);
  EXPECT_EQ(__m_wcsscanfor(handle_, L"ab", 8, 0, BRESK_FORWARD, BRESK_LINE_END, 0), 2);
  errno = 0;
  // Position 5 is below the given length of 8 but past the two converted bytes; pos is checked
  // against what was converted.
  EXPECT_EQ(__m_wcsscanfor(handle_, L"ab", 8, 5, BRESK_FORWARD, BRESK_LINE_END, 0), -1);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_EQ(__m_wcsscanfor(handle_, L"a\x4E00", 4, 0, BRESK_FORWARD, BRESK_LINE_END, 0), -1);  // not TIS-620
  EXPECT_EQ(errno, EINVAL);
  std::setlocale(LC_CTYPE, "C");
}

TEST(BreskOpen, MappingIsSharedAndCounted) {
  errno = 0;
  EXPECT_EQ(__m_scanfor_open(nullptr), kFailed);
  EXPECT_EQ(errno, EINVAL);
  // Both opens come before the first close, so that closing a must keep the mapping for b and
  // closing b must drop it.
  void *a = __m_scanfor_open(kArg);
  void *b = __m_scanfor_open(kArg);
  ASSERT_NE(a, kFailed);
  ASSERT_NE(b, kFailed);
  EXPECT_EQ(std::memcmp(a, kArg, 4), 0);
  errno = 0;
  EXPECT_EQ(__m_scanfor_close(nullptr), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_TRUE(Dictionary::mapped());  // a NULL close leaves the mapping alone
  EXPECT_EQ(__m_scanfor_close(a), 0);
  EXPECT_TRUE(Dictionary::mapped());  // b still uses it
  const std::string text = tis("สวัสดีครับ");
  EXPECT_EQ(__m_strscanfor(b, text.data(), text.size(), 0, BRESK_FORWARD, BRESK_WORD, 0), 6);
  EXPECT_EQ(__m_scanfor_close(b), 0);
  EXPECT_FALSE(Dictionary::mapped());
}

struct Corrupt {
  const char *what;
  std::string bytes;
};

std::string truncated(const std::string &image, size_t size) { return image.substr(0, size); }
// Stores v with its lowest byte first; at + 3 must lie inside the image. For 1000000, which is
// 0x000F4240, the bytes are 40 42 0F 00. The image is a copy, so good stays intact for the next
// case.
std::string with_word32(std::string image, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>(v >> (8 * i));
  return image;
}

TEST(BreskDictionary, CorruptFilesAreRefused) {
  const std::string good = dictionary_image({tis("กิน"), tis("ข้าว"), tis("น้ำ")});
  // The cases rely on a layout with the magic at 0, the count at 4 and 32-bit offsets from 8. An
  // empty word 0 precedes the three words, so the count is 4, and one more offset closes the last
  // word: 8 + 4 * 4 = 24 is that fifth offset. Twelve bytes keep just the first offset, and a 0 at
  // 12 puts the second below it.
  const Corrupt cases[] = {
      {"empty", ""},
      {"magic only", truncated(good, 4)},
      {"wrong magic", with_word32(good, 0, 4414)},
      {"offsets cut off", truncated(good, 12)},
      {"words cut off", truncated(good, good.size() - 2)},
      {"count beyond the file", with_word32(good, 4, 1000000)},
      {"huge count", with_word32(good, 4, 0xFFFFFFFF)},
      {"zero count", with_word32(good, 4, 0)},
      {"offset into the header", with_word32(good, 8, 4)},
      {"falling offsets", with_word32(good, 12, 0)},
      {"last offset past the end", with_word32(good, 8 + 4 * 4, 0x7FFFFFFF)},
  };
  ASSERT_FALSE(Dictionary::mapped());
  for (const Corrupt &c : cases) {
    const std::string path = write_file("corrupt.dat", c.bytes);
    errno = 0;
    EXPECT_FALSE(Dictionary::acquire(path)) << c.what;
    EXPECT_EQ(errno, EINVAL) << c.what;
    EXPECT_FALSE(Dictionary::mapped());
  }
  errno = 0;
  // A missing file also reports EINVAL, not the ENOENT of a failed open.
  EXPECT_FALSE(Dictionary::acquire("/nonexistent/thaidic.dat"));
  EXPECT_EQ(errno, EINVAL);
  ASSERT_TRUE(Dictionary::acquire(write_file("good.dat", good)));
  EXPECT_EQ(Dictionary::count(), 4);
  const std::string key = tis("ข้าว");
  // The range starts at 1 to leave out the empty word 0; a result of 0 means not found.
  EXPECT_NE(checkword(reinterpret_cast<const unsigned char *>(key.data()), static_cast<int>(key.size()), 1, 4), 0);
  Dictionary::release();
}

}  // namespace

namespace {

// Random texts, mostly Thai, scanned for every kind from every position in
// both directions and modes, each from an exactly sized buffer: the scans
// must stay inside the text and answer a position in [0, len] or -1.
TEST(BreskRandom, TextsStayInBounds) {
  const char arg[4] = {'t', 'h', 0, 0};
  void *h = __m_scanfor_open(arg);
  ASSERT_NE(h, kFailed);
  // The fixed seed gives the same texts on each run, so a failure can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const uint32_t kinds[] = {BRESK_WORD, BRESK_LINE, BRESK_SENTENCE, BRESK_LINE_END, BRESK_SOFT_HYPHEN,
                            BRESK_CELL, BRESK_WORD | BRESK_CELL | BRESK_LINE, 0x1, 0x200000};
  for (int round = 0; round < 300; ++round) {
    const size_t len = 1 + next() % 24;
    std::vector<char> text(len);
    for (char &c : text) {
      const unsigned r = next() % 10;
      // About seven in ten bytes fall in 0xA1 to 0xA1 + 0x5A = 0xFB, the Thai range of TIS-620;
      // about one in ten is a separator or soft hyphen, and the rest take any value, NUL included.
      c = static_cast<char>(r < 7 ? 0xA1 + next() % 0x5B : r < 8 ? " .\n\r\xAD"[next() % 5] : next() % 256);
    }
    for (size_t pos = 0; pos <= len; ++pos)
      for (uint32_t kind : kinds)
        for (int dir : {BRESK_FORWARD, BRESK_BACKWARD})
          for (int mode : {BRESK_BOUNDARY, BRESK_RUN_END}) {
            const long r = __m_strscanfor(h, text.data(), len, pos, dir, kind, mode);
            ASSERT_GE(r, -1);
            ASSERT_LE(r, static_cast<long>(len));
          }
  }
  __m_scanfor_close(h);
}

}  // namespace
