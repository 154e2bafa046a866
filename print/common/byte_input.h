// Input with a few bytes of push-back, for the filters' look-ahead.
#ifndef PRINT_COMMON_BYTE_INPUT_H
#define PRINT_COMMON_BYTE_INPUT_H

#include <cstdio>

namespace pfont {

class ByteInput {
 public:
  explicit ByteInput(std::FILE* in) : in_(in) {}
  int get() { return npushed_ > 0 ? pushed_[--npushed_] : std::getc(in_); }
  // Pushes a byte back (EOF is ignored); the last pushed comes first.
  void unget(int c) {
    if (c != EOF && npushed_ < 4) pushed_[npushed_++] = c;
  }

 private:
  std::FILE* in_;
  int pushed_[4] = {};
  int npushed_ = 0;
};

}  // namespace pfont

#endif
