// A bounded text writer: appends into a fixed buffer and remembers an
// overflow instead of writing past the end.  Every demangler output and
// working buffer goes through one, so a hostile name can only fail.
#ifndef DUMP_DEMANGLE_TEXT_SINK_H
#define DUMP_DEMANGLE_TEXT_SINK_H

#include <cstddef>
#include <cstring>

namespace demangler {

class TextSink {
 public:
  TextSink(char* buffer, size_t capacity) : buf_(buffer), cap_(capacity) {
    if (cap_ > 0) buf_[0] = '\0';
  }

  void put(const char* text) { put(text, std::strlen(text)); }
  void put(const char* text, size_t n) {
    if (overflow_) return;
    // One byte always stays free for the terminator.
    if (cap_ == 0 || n > cap_ - 1 - len_) {
      overflow_ = true;
      return;
    }
    std::memcpy(buf_ + len_, text, n);
    len_ += n;
    buf_[len_] = '\0';
  }
  void put(char c) { put(&c, 1); }

  void put(const TextSink& piece) {
    if (piece.overflow())
      overflow_ = true;
    else
      put(piece.c_str(), piece.size());
  }
  // Marks the text as failed, as an overflow would.
  void fail() { overflow_ = true; }

  bool overflow() const { return overflow_; }
  size_t size() const { return len_; }
  const char* c_str() const { return buf_; }
  char last() const { return len_ ? buf_[len_ - 1] : '\0'; }
  void clear() {
    len_ = 0;
    overflow_ = false;
    if (cap_ > 0) buf_[0] = '\0';
  }

 private:
  char* buf_;
  size_t cap_;
  size_t len_ = 0;
  bool overflow_ = false;
};

// A sink with its own storage, for the printers' working pieces.
template <size_t N>
class FixedText : public TextSink {
 public:
  FixedText() : TextSink(storage_, N) {}
  FixedText(const FixedText&) = delete;
  FixedText& operator=(const FixedText&) = delete;

 private:
  char storage_[N];
};

}  // namespace demangler

#endif
