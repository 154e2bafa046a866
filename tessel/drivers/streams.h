// Readable streams that feed the printer: a file, a memory block, and two
// filters over another stream: PFB (binary Type 1) to PostScript text, and
// ASCII base-85 for the printer's /ASCII85Decode filter. LineReader reads
// lines from a file handle.
#ifndef TESSEL_DRIVERS_STREAMS_H
#define TESSEL_DRIVERS_STREAMS_H

#include <cstdint>

#include "tessel/drivers/datastream.h"
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"
#include "tessel/foundation/filename.h"
#include "tessel/foundation/reader.h"

namespace tessel {

// A file as a stream; file errors come out as BasicDataStream::error 4.
class FileReader : public RODataStream, public reader {
 public:
  explicit FileReader(const filename& name);
  explicit FileReader(const file& source);
  void close();
  FileReader& assign(const filename& name);
  FileReader& assign(const file& source);
  FileReader& assign(const FileReader& other);
  int read() override { return next(1); }
  int peek() override { return next(0); }

 private:
  int next(int take);
};

// A memory block the caller owns, as a stream.
class MemoryReader : public RODataStream {
 public:
  MemoryReader() = default;
  MemoryReader(unsigned char* data, unsigned length) { assign(data, length); }
  void assign(unsigned char* data, unsigned length);
  void close();
  unsigned length() const { return length_; }
  unsigned pos() const { return pos_; }
  bool eof() const { return pos_ == length_; }
  long setreadposition(long position);
  int read() override;
  int peek() override;
  // The next n bytes when that many are left, as n calls of read() would
  // give them; false, and nothing read, otherwise (also without data).
  bool takeBuffered(unsigned char* into, unsigned n) {
    if (data_ == nullptr || length_ - pos_ < n) return false;
    for (unsigned i = 0; i < n; ++i) into[i] = data_[pos_ + i];
    pos_ += n;
    return true;
  }

 private:
  unsigned char* data_ = nullptr;
  unsigned pos_ = 0;
  unsigned length_ = 0;
};

// Thrown for a malformed PFB: "PFB format error.".
struct PError {
  string text;
};

// A PFB font as PostScript text: ASCII segments unchanged, binary segments
// as lines of at most 64 hexadecimal digits. When the source is a
// MemoryReader or FileReader that already holds a whole line's bytes, the
// line is made at once and those bytes are taken from the source at its
// start; otherwise byte by byte. The text, and the reads at which the
// source fills its buffer or fails, are the same either way.
class BinaryToAscii : public RODataStream {
 public:
  explicit BinaryToAscii(RODataStream* source) : source_(source) {}
  int read() override;
  int peek() override;  // not available: error 2

 private:
  enum State { NoSegment, InAscii, HighDigit, LowDigit, End, LineBreak };
  void setupseg();
  int step();  // one step of the state machine, header checks included
  bool makeLine();

  static constexpr int kLineBytes = 32;

  RODataStream* source_;
  State state_ = NoSegment;
  int lastByte_ = 0;
  int left_ = 0;
  int column_ = 0;
  // A line made at once, with its line feed; the state is already the one
  // after it.
  char line_[2 * kLineBytes + 1] = {};
  int linePos_ = 0;
  int lineLength_ = 0;
};

// ASCII base-85 with 'z' for four zero bytes, lines of 64 characters and
// the trailer "~>" and a line feed.
class Ascii85Encoder : public RODataStream {
 public:
  static constexpr int kLineLength = 64;

  explicit Ascii85Encoder(RODataStream* source) : source_(source) {}
  int read() override;
  int peek() override { return next(false); }

 private:
  enum State { NextGroup, InGroup, LineBreak, Trailer, End };
  int next(bool advance);
  void loadGroup();
  void setGroup(int bytesRead);

  RODataStream* source_;
  std::uint32_t tuple_ = 0;
  char group_[5] = {};
  int groupPos_ = 0;
  int groupLength_ = 0;
  State state_ = NextGroup;
  int lineCount_ = 0;
};

// Lines of a file handle, read in blocks of 4096 bytes.
class LineReader {
 public:
  static constexpr int kBlockSize = 4096;

  explicit LineReader(file& source);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  int nextchar();
  int peek();
  string readline();
  int line() const { return line_; }
  bool ended() const { return ended_ != 0; }

 private:
  bool fill();

  file* file_;
  unsigned char* buffer_;
  int pos_ = 0;
  int count_ = 0;
  int line_ = 1;
  int ended_ = 0;
};

}  // namespace tessel

#endif
