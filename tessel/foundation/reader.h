// reader: reads a file byte by byte through a 64 KiB buffer; linereader adds
// lines ended by LF, CR or CR LF and counts the line ends.
#ifndef TESSEL_FOUNDATION_READER_H
#define TESSEL_FOUNDATION_READER_H

#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"
#include "tessel/foundation/filename.h"

namespace tessel {

class reader {
 public:
  static const int bufferSize = 65536;

  reader();
  explicit reader(const filename& name);
  explicit reader(const char* name);
  // Shares the handle, and so its read position.
  explicit reader(const file& source);
  // Opens the other reader's file again: its own record and position.
  reader(const reader& other);
  reader& operator=(const reader& other) { return assign(other); }
  virtual ~reader();

  void close();
  reader& assign(const filename& name);
  reader& assign(const char* name);
  reader& assign(const file& source);
  reader& assign(const reader& other);

  // The next byte as 0 to 255, or -1 at the end of the file; consumed only
  // when take is non-zero.
  int nextchar(int take);

  // True when the file is at its end and the buffer is drained.
  bool atEnd() const { return source_.eof() && pos_ == count_; }

  int consumed() const { return consumed_; }

  // The next n bytes when the buffer already holds them, consumed as n
  // calls of nextchar(1) would; false, and nothing consumed, otherwise.
  bool takeBuffered(unsigned char* into, int n) {
    if (count_ - pos_ < n) return false;
    for (int i = 0; i < n; ++i) into[i] = buf_[pos_ + i];
    pos_ += n;
    consumed_ += n;
    return true;
  }

 protected:
  file source_;

 private:
  void allocateBuffer();
  void reopen(const filename& name);

  int pos_ = 0;
  int count_ = 0;
  int consumed_ = 0;
  unsigned char* buf_ = nullptr;
};

class linereader : public reader {
 public:
  linereader() = default;
  explicit linereader(const filename& name) : reader(name) {}
  explicit linereader(const char* name) : reader(name) {}
  explicit linereader(const file& source) : reader(source) {}
  linereader(const linereader& other) = default;
  linereader& operator=(const linereader& other) {
    assign(other);
    return *this;
  }
  ~linereader() override;

  void close();
  linereader& assign(const filename& name);
  linereader& assign(const char* name);
  linereader& assign(const file& source);
  linereader& assign(const linereader& other);

  // The next line without its end; at the end of the file the rest (possibly
  // empty) without counting a line.
  string readline();

  // Number of line ends read so far.
  int line() const { return line_; }

 private:
  int line_ = 0;
};

}  // namespace tessel

#endif
