// Tests of reader and linereader: line endings, long lines, NUL bytes, the
// end of the file and the separate positions of reopened readers.
#include <gtest/gtest.h>

#include <string>

#include "tessel/foundation/reader.h"
#include "kit/scratch_dir.h"

using tessel::linereader;
using tessel::reader;

namespace {

class ReaderTest : public ::testing::Test {
 protected:
  kit::ScratchDir dir;
  // The file is named "in" on every call, so a test that needs a second file beside it calls
  // dir.write with another name.
  std::string make(const std::string& bytes) { return dir.write("in", bytes); }
};

TEST_F(ReaderTest, LineEndingsLfCrAndCrLf) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    // Counts line ends, not lines: "a\r\nb\rc\nd" gives four lines but 3 ends, because d has no
    // terminator. In "\r\r\n\n" the ends are CR, CRLF and LF, so 3 again.
    int ends;
  } cases[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, 3},
      {"a\n\nb\n", {"a", "", "b"}, 3},
      {"\r\r\n\n", {"", "", ""}, 3},
      {"x\r", {"x"}, 1},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    linereader in(make(c.bytes).c_str());
    for (const std::string& expected : c.lines)
      EXPECT_EQ(std::string(in.readline().c_str()), expected) << c.bytes;
    EXPECT_EQ(in.line(), c.ends);
    EXPECT_TRUE(in.atEnd());
    EXPECT_STREQ(in.readline().c_str(), "");  // past the end: empty, not counted
    EXPECT_EQ(in.line(), c.ends);
  }
}

TEST_F(ReaderTest, LongLinesAndNulBytes) {
  std::string longLine(3000, 'q');
  longLine[1500] = 'r';
  // The explicit length 4 keeps the NUL and the B after it; without it the string would stop at
  // the NUL.
  linereader in(make(longLine + std::string("\nA\0B", 4)).c_str());
  EXPECT_EQ(std::string(in.readline().c_str()), longLine);
  // A NUL in the file is returned as byte 2. The literal is split because "\x02B" would be read as
  // a single hex escape.
  EXPECT_STREQ(in.readline().c_str(), "A\x02" "B");
}

TEST_F(ReaderTest, NextcharPeeksAndTakes) {
  reader in(make("xy").c_str());
  EXPECT_EQ(in.nextchar(0), 'x');
  EXPECT_EQ(in.nextchar(0), 'x');
  EXPECT_EQ(in.nextchar(1), 'x');
  EXPECT_EQ(in.nextchar(1), 'y');
  // Only nextchar(1) moves on, so the two peeks are not counted.
  EXPECT_EQ(in.consumed(), 2);
  EXPECT_EQ(in.nextchar(1), -1);
  EXPECT_EQ(in.nextchar(0), -1);
  reader empty(dir.write("empty", "").c_str());
  EXPECT_EQ(empty.nextchar(1), -1);
  EXPECT_TRUE(empty.atEnd());
}

TEST_F(ReaderTest, BytesAbove127AndLargerThanTheBuffer) {
  std::string bytes(reader::bufferSize + 10, '\xff');
  bytes.back() = 'z';
  reader in(make(bytes).c_str());
  int count = 0, last = 0;
  // A 0xff byte must arrive as 255: as a signed char it would equal -1 and end the loop at once.
  // The assignment to last runs only after a byte was counted, so it never holds the -1.
  for (int c; (c = in.nextchar(1)) != -1; last = c) ++count;
  EXPECT_EQ(count, reader::bufferSize + 10);
  EXPECT_EQ(last, 'z');
}

TEST_F(ReaderTest, SharedHandleVersusReopenedCopy) {
  std::string name = make("abcdef");
  tessel::file f(tessel::filename(name.c_str()), tessel::file::readonly);
  reader shared(f);
  EXPECT_EQ(shared.nextchar(1), 'a');
  EXPECT_EQ(f.readpos(), 6);  // the whole file went into the buffer
  reader copy(shared);       // its own record, from the start
  EXPECT_EQ(copy.nextchar(1), 'a');
  reader other;
  other.assign(shared);
  EXPECT_EQ(other.nextchar(1), 'a');
  other.close();
  EXPECT_THROW(other.close(), tessel::file::fileerror);
  // Copying a closed reader does not throw; the first read from the copy does.
  reader closedCopy(other);
  EXPECT_THROW(closedCopy.nextchar(1), tessel::file::fileerror);
  EXPECT_THROW(reader(dir.file("missing").c_str()), tessel::file::fileerror);
}

TEST_F(ReaderTest, LinereaderCounterGoesOnAcrossAssign) {
  linereader in(make("1\n2\n").c_str());
  in.readline();
  in.assign(dir.write("second", "3\n").c_str());
  EXPECT_STREQ(in.readline().c_str(), "3");
  // One line from each file makes 2; the unread "2" of the first file is dropped by assign and not
  // counted.
  EXPECT_EQ(in.line(), 2);
  in.close();
  EXPECT_EQ(in.line(), 0);
}

}  // namespace
