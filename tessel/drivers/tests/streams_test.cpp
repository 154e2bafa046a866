// Tests of the memory and file streams, the PFB-to-text filter, the ASCII
// base-85 encoder and LineReader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pfb.h"
#include "tessel/drivers/streams.h"

using tessel::Ascii85Encoder;
using tessel::BasicDataStream;
using tessel::BinaryToAscii;
using tessel::MemoryReader;

namespace {

// Reads up to the first negative value, which is the end mark and is not kept. An exception from
// the stream passes to the caller, and the text read so far is lost.
std::string drain(tessel::RODataStream& s) {
  std::string out;
  for (int c; (c = s.read()) >= 0;) out += static_cast<char>(c);
  return out;
}

// The bytes are taken by value because MemoryReader wants a writable pointer and reads from this
// copy for the whole call. With an empty string, &bytes[0] still points at the terminator and the
// length passed is 0.
std::string encode85(std::string bytes) {
  MemoryReader in(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<unsigned>(bytes.size()));
  Ascii85Encoder enc(&in);
  return drain(enc);
}

TEST(Ascii85Test, GroupsZerosAndTrailer) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Only a full group of four zeros shortens to 'z'. A last group of n bytes is padded with zeros
  // and gives n + 1 digits, so three zeros give "!!!!" and "Ma" gives the three digits "9jn".
  const Case cases[] = {
      {std::string(4, '\0'), "z~>\n"},
      {std::string(3, '\0'), "!!!!~>\n"},
      {"", "~>\n"},
      {"Man ", "9jqo^~>\n"},
      {"Ma", "9jn~>\n"},
      {std::string("\0\0\0\0\0", 5), "z!!~>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(encode85(c.in), c.out);
}

TEST(Ascii85Test, LinesOf64Characters) {
  std::string out = encode85(std::string(256, '\1'));
  // 64 groups of five characters: 320 characters in lines of 64.
  std::string expectLine(64, ' ');
  size_t lines = 0, pos = 0;
  // The trailer ends the loop before it is counted. Since 320 is an exact multiple of 64, the
  // fifth line is full and has its own line feed, which leaves "~>" alone on the sixth.
  for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1) {
    std::string line = out.substr(pos, nl - pos);
    if (line == "~>") break;
    EXPECT_EQ(line.size(), 64u);
    ++lines;
  }
  EXPECT_EQ(lines, 5u);
  EXPECT_EQ(out.substr(out.size() - 3), "~>\n");
}

TEST(Ascii85Test, PeekDoesNotAdvance) {
  std::string bytes = "abcd";
  MemoryReader in(reinterpret_cast<unsigned char*>(&bytes[0]), 4);
  Ascii85Encoder enc(&in);
  int first = enc.peek();
  EXPECT_EQ(enc.peek(), first);
  EXPECT_EQ(enc.read(), first);
  // This holds because the first two digits of "abcd" differ: 0x61626364 starts with the base-85
  // digits 31 and 25, which are '@' and ':'. Test bytes with two equal leading digits would fail
  // here.
  EXPECT_NE(enc.peek(), first);
}


std::string pfbToText(std::string pfb) {
  MemoryReader in(reinterpret_cast<unsigned char*>(&pfb[0]), static_cast<unsigned>(pfb.size()));
  BinaryToAscii text(&in);
  return drain(text);
}

TEST(BinaryToAsciiTest, SegmentsBecomeTextAndHexLines) {
  // One byte more than a line holds: 32 bytes fill 64 hex digits, and the 33rd shows that a short
  // last line is ended by a line feed too.
  std::string binary(33, '\xAB');
  std::string pfb = pfbSegment(1, "%!FontType1\n") + pfbSegment(2, binary) + pfbSegment(3, "");
  std::string expect = "%!FontType1\n";
  for (int i = 0; i < 32; ++i) expect += "AB";
  expect += "\nAB\n";
  EXPECT_EQ(pfbToText(pfb), expect);
}

TEST(BinaryToAsciiTest, MalformedFontsAreFormatErrors) {
  // The cases with NUL bytes in the header give their length, as a plain literal would stop at the
  // first NUL. In the second case, offset 1 is the type byte after 0x80.
  const std::string cases[] = {
      "%!PS",                                            // no segment header
      pfbSegment(1, "x").replace(1, 1, "\x07"),          // unknown segment type
      std::string("\x80\x01\0\0\0\0", 6),                // zero length
      std::string("\x80\x01\x05\0\0\0", 6),              // nothing follows
      std::string("\x80\x02\x05\0\0\0ab", 8),            // shorter than its length
  };
  for (const std::string& pfb : cases) {
    try {
      pfbToText(pfb);
      // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL would
      // leave the test here.
      ADD_FAILURE() << "accepted a malformed PFB";
    } catch (const tessel::PError& e) {
      EXPECT_STREQ(e.text.c_str(), "PFB format error.");
    }
  }
  // A reader without data is expected to raise the stream's own error, not the PError of a
  // malformed font.
  MemoryReader in;
  BinaryToAscii text(&in);
  try {
    text.peek();
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 2);
  }
}

TEST(MemoryReaderTest, PositionsAndNullData) {
  unsigned char data[] = {1, 2, 3};
  MemoryReader m(data, 3);
  // Positions are cut to 0..3, the length, and the position actually set is returned.
  EXPECT_EQ(m.setreadposition(-5), 0);
  EXPECT_EQ(m.setreadposition(10), 3);
  EXPECT_TRUE(m.eof());
  EXPECT_EQ(m.read(), -1);
  m.setreadposition(1);
  EXPECT_EQ(m.peek(), 2);
  EXPECT_EQ(m.read(), 2);
  m.close();
  try {
    m.read();
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 5);
    EXPECT_STREQ(e.text.c_str(), "MemoryReader attempts to read from NULL pointer");
  }
}

TEST(FileStreamsTest, LineReaderAndFileErrors) {
  char name[] = "/tmp/tessel-lines-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const char text[] = "A\r\nB\rC";
  // Six bytes, so the literal's terminating NUL stays out of the file.
  ASSERT_EQ(write(fd, text, 6), 6);
  close(fd);
  tessel::file f(tessel::filename(name), tessel::file::readonly);
  tessel::LineReader lines(f);
  EXPECT_EQ(lines.line(), 1);
  EXPECT_STREQ(lines.readline().c_str(), "A");
  EXPECT_STREQ(lines.readline().c_str(), "B");
  // Two line ends have been passed, "\r\n" counting once and the lone "\r" once, so the count has
  // gone from 1 to 3.
  EXPECT_EQ(lines.line(), 3);
  EXPECT_FALSE(lines.ended());
  EXPECT_STREQ(lines.readline().c_str(), "C");
  // "C" ends with the file and not with a line end, so the count stays.
  EXPECT_EQ(lines.line(), 3);
  EXPECT_TRUE(lines.ended());

  tessel::FileReader reader{tessel::filename(name)};
  EXPECT_EQ(reader.peek(), 'A');
  EXPECT_EQ(reader.read(), 'A');
  // The name must be gone before the next open, which then fails with system error 2, no such
  // file.
  unlink(name);
  try {
    tessel::FileReader missing{tessel::filename(name)};
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 4);
    EXPECT_EQ(std::string(e.text.c_str()).rfind("File error 2: ", 0), 0u);
  }
}

}  // namespace
