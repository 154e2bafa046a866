// Buffered font-file reader: compress(1) streams of every code width decode
// byte-identical to `compress -dc`; refused and damaged streams end cleanly.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "print/common/buffile.h"
#include "print/tests/test_util.h"

using namespace pfont;
using printtest::run;

namespace {

std::string drain(BufFile* f) {
  std::string out;
  // An int keeps the byte 0xFF distinct from the end marker -1.
  int c;
  while ((c = BufFileGet(f)) != -1) out.push_back(static_cast<char>(c));
  return out;
}

// The count includes the "." and ".." entries and the descriptor of the directory stream itself,
// so only the difference between two calls means anything.
int openDescriptors() {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  while (::readdir(d) != nullptr) ++n;
  ::closedir(d);
  return n;
}

class BufFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = printtest::scratchDir("buffile"); }
  void TearDown() override { printtest::removeDir(dir); }
  std::string dir;
};

TEST_F(BufFileTest, DecodesEveryCodeWidthLikeCompress) {
  // A real font (about 1 MB) fills the tables and makes compress emit clear
  // codes at the smaller widths.
  const std::string plain = run(std::string("gzip -dc ") + printtest::kXMiscFonts + "/gb24st.pcf.gz");
  const std::string plainPath = dir + "/font.pcf";
  printtest::writeFile(plainPath, plain);
  struct Case {
    const char* flags;
    const char* name;
  };
  const Case cases[] = {{"-b 12", "b12"}, {"-b 13", "b13"}, {"-b 14", "b14"},
                        {"-b 15", "b15"}, {"-b 16", "b16"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string z = dir + "/" + c.name + ".pcf.Z";
    run(std::string("compress -c ") + c.flags + " < " + plainPath + " > " + z);
    // The expected bytes come from the compress tool rather than from the plain file, so the two
    // decoders are compared on the same stream.
    const std::string reference = run("compress -dc < " + z);
    BufFile* f = FontFileOpen(z.c_str());
    ASSERT_NE(f, nullptr);
    const std::string decoded = drain(f);
    EXPECT_EQ(BufFileGet(f), -1);  // ended for good
    FontFileClose(f);
    EXPECT_EQ(decoded.size(), reference.size());
    // Compared as a bool, because EXPECT_EQ would print both strings, about a megabyte each, on a
    // mismatch.
    EXPECT_TRUE(decoded == reference);
  }
}

// Strings longer than the 8192-byte decode stack: 40,000,000 zero bytes
// make compress's strings grow to about 8,900 bytes; they come back whole.
TEST_F(BufFileTest, StringsLongerThanTheStackComeOutWhole) {
  const std::string z = dir + "/zeros.Z";
  run("head -c 40000000 /dev/zero | compress -c > " + z);
  BufFile* f = FontFileOpen(z.c_str());
  ASSERT_NE(f, nullptr);
  // Bytes are counted and checked as they arrive, so the 40,000,000 of them are never held in
  // memory.
  size_t count = 0;
  bool zeros = true;
  for (int c; (c = BufFileGet(f)) != -1; ++count) zeros = zeros && c == 0;
  FontFileClose(f);
  EXPECT_EQ(count, 40000000u);
  EXPECT_TRUE(zeros);

}

// compress(1) without block mode (no clear code, first free entry 256), as
// old compress versions wrote it; ncompress no longer writes such streams
// correctly, so the test packs its own, group by group as compress does.
std::string compressWithoutBlockMode(const std::string& plain, int maxWidth) {
  std::string out = "\x1f\x9d";
  // The third header byte holds the maximum width alone; the 0x80 bit that marks block mode stays
  // clear.
  out.push_back(static_cast<char>(maxWidth));
  std::map<std::pair<int, unsigned char>, int> table;
  int nextFree = 256, width = 9, maxCode = 511;
  const int limit = 1 << maxWidth;
  std::string group;
  uint64_t bits = 0;
  int nbits = 0;
  // Codes go out in groups of eight, which fill exactly width bytes. When the width changes, an
  // unfinished group is padded with zeros to that size, because the reader starts the new width at
  // a group boundary; the last group of the stream is left short.
  auto flushGroup = [&](bool whole) {
    while (nbits > 0) {
      group.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      nbits -= 8;
    }
    nbits = 0;
    bits = 0;
    if (whole) group.resize(static_cast<size_t>(width), '\0');
    out += group;
    group.clear();
  };
  auto output = [&](int code) {
    // Codes are packed from the low bit up: after a first 9-bit code, one bit is left over and the
    // next code is shifted left by one.
    bits |= static_cast<uint64_t>(code) << nbits;
    nbits += width;
    while (nbits >= 8) {
      group.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      nbits -= 8;
    }
    if (group.size() == static_cast<size_t>(width) && nbits == 0) flushGroup(false);
    // This runs before the caller adds its next entry. Once entry 511 exists, one more code goes
    // out in 9 bits and only then does the width become 10, in step with a reader whose table is
    // one entry behind.
    if (nextFree > maxCode) {
      if (!group.empty() || nbits > 0) flushGroup(true);
      ++width;
      // At the final width the bound is the limit itself, which nextFree can reach but not pass,
      // so the width stops growing.
      maxCode = width == maxWidth ? limit : (1 << width) - 1;
    }
  };
  int ent = static_cast<unsigned char>(plain[0]);
  for (size_t i = 1; i < plain.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(plain[i]);
    auto found = table.find({ent, c});
    if (found != table.end()) {
      ent = found->second;
      continue;
    }
    output(ent);
    // A full table stays as it is for the rest of the text, since without block mode no code
    // exists to clear it.
    if (nextFree < limit) table[{ent, c}] = nextFree++;
    ent = c;
  }
  output(ent);
  flushGroup(false);
  return out;
}

TEST_F(BufFileTest, NonBlockStreamTreatsCode256AsEntry) {
  // The packer emits 97 and 98, having made "ab" entry 256, and then 256 itself as the third code.
  // A reader that took 256 for a clear code would go wrong at once.
  std::string plain = "abababababababababababababababab";
  const std::string font = run(std::string("gzip -dc ") + printtest::kXMiscFonts + "/hanglm24.pcf.gz");
  for (const std::string& text : {plain, font}) {
    for (int width : {12, 16}) {
      const std::string z = dir + "/nb.Z";
      printtest::writeFile(z, compressWithoutBlockMode(text, width));
      BufFile* f = FontFileOpen(z.c_str());
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(drain(f) == text) << text.size() << " bytes, " << width << " bits";
      FontFileClose(f);
    }
  }
}

TEST_F(BufFileTest, RefusedStreamsCloseTheirDescriptor) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The low bits of the third byte give the width: 0x8b is 11 and 0x91 is 17, one step outside 12
  // to 16. The explicit length 5 keeps the trailing zero byte in the string.
  const Case cases[] = {
      {"11 bits", std::string("\x1f\x9d\x8b\x61\x00", 5)},
      {"17 bits", std::string("\x1f\x9d\x91\x61\x00", 5)},
      {"bad magic", std::string("\x1f\x8b\x90\x61\x00", 5)},
      {"empty", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/refused.Z";
    printtest::writeFile(path, c.bytes);
    const int before = openDescriptors();
    EXPECT_EQ(FontFileOpen(path.c_str()), nullptr);
    EXPECT_EQ(openDescriptors(), before);
  }
  EXPECT_EQ(FontFileOpen((dir + "/missing.pcf").c_str()), nullptr);
}

TEST_F(BufFileTest, SpecialFilesAreRefused) {
  // Opening a FIFO that has no writer can block forever; the alarm ends the test process instead
  // of letting the run hang.
  alarm(10);
  for (const char* suffix : {".pcf", ".pcf.Z"})
    for (const std::string& path : printtest::nonRegularFiles(dir, suffix))
      EXPECT_EQ(FontFileOpen(path.c_str()), nullptr) << path;
  alarm(0);
}

TEST_F(BufFileTest, PathOfJustDotZIsPlain) {
  printtest::writeFile(dir + "/.Z", "plain bytes");
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // The path must be exactly ".Z", with no directory before it, so the test has to change its
  // working directory. It changes back before checking f, so that a failure does not leave later
  // tests in a removed directory.
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  BufFile* f = FontFileOpen(".Z");
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(drain(f), "plain bytes");
  FontFileClose(f);
}

TEST_F(BufFileTest, DamagedStreamsEndWithinBounds) {
  // Valid headers followed by noise: every stream must end, and nothing may
  // be read or written outside the tables (checked by the sanitizer build).
  std::mt19937 random(1234);
  for (int width = 12; width <= 16; ++width) {
    for (int round = 0; round < 20; ++round) {
      std::string bytes = "\x1f\x9d";
      bytes.push_back(static_cast<char>(0x80 | width));
      // The fixed seed makes the noise the same in each run, so a failure can be repeated.
      for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>(random()));
      const std::string path = dir + "/noise.Z";
      printtest::writeFile(path, bytes);
      BufFile* f = FontFileOpen(path.c_str());
      ASSERT_NE(f, nullptr);
      const std::string out = drain(f);
      FontFileClose(f);
      // A loose ceiling of 163,840,000 bytes, which a decoder caught in a loop would exceed if it
      // ended at all.
      EXPECT_LT(out.size(), size_t{20000} * 8192);
    }
  }
}

TEST_F(BufFileTest, TruncatedStreamEndsAtLastWholeCode) {
  const std::string plain(5000, 'x');
  const std::string z = dir + "/whole.Z";
  run("head -c 5000 /dev/zero | tr '\\0' x | compress -c > " + z);
  const std::string full = printtest::readFile(z);
  const std::string cut = dir + "/cut.Z";
  // The 5000 bytes take 100 nine-bit codes, standing for 1 to 99 x's and then the last 50. That is
  // 900 bits in 113 bytes; with one byte less, 99 whole codes remain and give 4950 bytes.
  printtest::writeFile(cut, full.substr(0, full.size() - 1));
  BufFile* f = FontFileOpen(cut.c_str());
  ASSERT_NE(f, nullptr);
  const std::string out = drain(f);
  FontFileClose(f);
  EXPECT_LT(out.size(), plain.size());
  EXPECT_EQ(out, plain.substr(0, out.size()));
}

TEST_F(BufFileTest, SkipsSeekOnFilesAndReadOnPipes) {
  std::string data;
  // Multiplying by 7 repeats the pattern only after 256 bytes, so a small error in position shows
  // up as a wrong value.
  for (int i = 0; i < 30000; ++i) data.push_back(static_cast<char>(i * 7));
  const std::string path = dir + "/data.bin";
  printtest::writeFile(path, data);
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "pipe" : "file");
    std::FILE* p = nullptr;
    int fd;
    if (pipe) {
      p = ::popen(("cat " + path).c_str(), "r");
      // The reader gets a descriptor of its own, leaving the one inside p for pclose.
      fd = ::dup(fileno(p));
    } else {
      fd = ::open(path.c_str(), O_RDONLY);
    }
    BufFile* f = BufFileOpenRead(fd);
    ASSERT_EQ(BufFileGet(f), static_cast<unsigned char>(data[0]));
    EXPECT_EQ(BufFileSkip(f, 10), 10);  // inside the buffer
    EXPECT_EQ(BufFileGet(f), static_cast<unsigned char>(data[11]));
    EXPECT_EQ(BufFileSkip(f, 20000), 20000);  // beyond it
    EXPECT_EQ(BufFileGet(f), static_cast<unsigned char>(data[20012]));
    unsigned char rest[20000];
    // Bytes 0 to 20012 are used up, so 9987 remain and the request for 20000 comes back short.
    EXPECT_EQ(BufFileRead(f, rest, sizeof rest), 30000 - 20013);
    // At the end of the data a file can still seek forward and reports the full distance, while a
    // pipe has to read and fails.
    EXPECT_EQ(BufFileSkip(f, 100000), pipe ? -1 : 100000);
    BufFileClose(f, 1);
    if (p) ::pclose(p);
  }
}

}  // namespace
