// The filters over each kind of source: a MemoryReader and a FileReader,
// whose bytes they take directly, and another stream, which they read byte
// by byte through read(). Call by call the text, the errors and (for the
// base-85 encoder, whose source position drives the download progress) the
// bytes consumed must be the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pfb.h"
#include "tessel/drivers/streams.h"

using namespace tessel;

namespace {

// Another stream's bytes through read() and peek() only.
class Forwarding : public RODataStream {
 public:
  explicit Forwarding(RODataStream& inner) : inner_(inner) {}
  int read() override { return inner_.read(); }
  int peek() override { return inner_.peek(); }

 private:
  RODataStream& inner_;
};

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& bytes) {
    char name[] = "/tmp/tessel-filter-XXXXXX";
    const int fd = mkstemp(name);
    path_ = name;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      close(fd);
    }
  }
  ~ScratchFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What a filter gave, call by call: each value, the source's consumed count
// after it (where it is compared), and the error that ended it.
struct Trace {
  std::vector<int> values;
  std::vector<int> consumed;
  std::string error;
};

enum class Source { Memory, File, Other };

template <typename Filter>
Trace run(const std::string& bytes, Source kind, bool peekToo, bool consumedAtLineEndsOnly) {
  Trace t;
  std::string copy = bytes;
  MemoryReader memory(reinterpret_cast<unsigned char*>(&copy[0]), static_cast<unsigned>(copy.size()));
  ScratchFile scratch(bytes);
  FileReader file{filename(scratch.path().c_str())};
  Forwarding other(file);
  RODataStream* source = kind == Source::Memory ? static_cast<RODataStream*>(&memory)
                         : kind == Source::File ? static_cast<RODataStream*>(&file)
                                                : static_cast<RODataStream*>(&other);
  Filter filter(source);
  std::mt19937 rng(7);
  try {
    for (;;) {
      if (peekToo && rng() % 3 == 0) t.values.push_back(1000 + filter.peek());
      const int c = filter.read();
      t.values.push_back(c);
      if (kind != Source::Memory && (!consumedAtLineEndsOnly || c == '\n' || c < 0))
        t.consumed.push_back(file.consumed());
      if (c < 0) break;
    }
  } catch (const PError& e) {
    t.error = e.text.c_str();
  } catch (const BasicDataStream::error& e) {
    t.error = e.text.c_str();
  }
  return t;
}

template <typename Filter>
void expectSameOverEverySource(const std::string& bytes, bool peekToo, bool consumedAtLineEndsOnly) {
  const Trace general = run<Filter>(bytes, Source::Other, peekToo, consumedAtLineEndsOnly);
  const Trace memory = run<Filter>(bytes, Source::Memory, peekToo, consumedAtLineEndsOnly);
  const Trace file = run<Filter>(bytes, Source::File, peekToo, consumedAtLineEndsOnly);
  EXPECT_EQ(memory.values, general.values) << bytes.size() << " bytes";
  EXPECT_EQ(file.values, general.values) << bytes.size() << " bytes";
  EXPECT_EQ(file.consumed, general.consumed) << bytes.size() << " bytes";
  EXPECT_EQ(memory.error, general.error);
  EXPECT_EQ(file.error, general.error);
}

// Random bytes with runs of zeros (the 'z' groups), across the FileReader's
// 64 KiB buffer.
std::string bytesOf(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    if (rng() % 4 != 0 || (i / 16) % 3 != 0) s[i] = static_cast<char>(rng());
  return s;
}

// The standard encoding without line feeds, written independently of the
// encoder's states.
std::string ascii85Of(const std::string& bytes) {
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += 4) {
    const size_t n = std::min<size_t>(4, bytes.size() - at);
    std::uint32_t tuple = 0;
    for (size_t i = 0; i < 4; ++i)
      tuple = tuple << 8 | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    if (n == 4 && tuple == 0) {
      text += 'z';
      continue;
    }
    char digits[5];
    for (int i = 4; i >= 0; --i, tuple /= 85) digits[i] = static_cast<char>('!' + tuple % 85);
    text.append(digits, n + 1);
  }
  return text;
}

TEST(FilterSourcesTest, Ascii85TheSameOverEverySource) {
  for (size_t n : {0, 1, 3, 4, 5, 63, 64, 65, 255, 65535, 65536, 65537, 65539, 140001}) {
    const std::string bytes = bytesOf(n, static_cast<unsigned>(n));
    expectSameOverEverySource<Ascii85Encoder>(bytes, false, false);
    expectSameOverEverySource<Ascii85Encoder>(bytes, true, false);
  }
  // And the text itself, line feeds after 64 characters and the trailer.
  const std::string bytes = bytesOf(5000, 3);
  Trace t = run<Ascii85Encoder>(bytes, Source::File, false, false);
  std::string text;
  for (int c : t.values)
    if (c >= 0) text += static_cast<char>(c);
  const std::string body = ascii85Of(bytes);
  std::string expect;
  for (size_t at = 0; at < body.size(); at += 64)
    expect += body.substr(at, 64) + (at + 64 <= body.size() ? "\n" : "");
  EXPECT_EQ(text, expect + "~>\n");
}

TEST(FilterSourcesTest, PfbTextTheSameOverEverySource) {
  const std::string head = "%!PS-AdobeFont-1.0: Test 001\ncurrentfile eexec\n";
  std::string pfb = pfbSegment(1, head);
  for (size_t n : {1, 31, 32, 33, 64, 65, 70001}) pfb += pfbSegment(2, bytesOf(n, 11 + n));
  pfb += pfbSegment(1, std::string(600, '0') + "\ncleartomark\n") + pfbSegment(2, bytesOf(40, 5));
  expectSameOverEverySource<BinaryToAscii>(pfb + pfbSegment(3, ""), false, true);

  // A binary segment longer than the file: the same text up to the same
  // error, with the FileReader's buffer running dry inside it.
  std::string truncated = pfbSegment(1, head) + pfbSegment(2, bytesOf(100000, 2));
  truncated.resize(truncated.size() - 30000);
  expectSameOverEverySource<BinaryToAscii>(truncated, false, true);
  EXPECT_EQ(run<BinaryToAscii>(truncated, Source::File, false, true).error, "PFB format error.");
}

}  // namespace
