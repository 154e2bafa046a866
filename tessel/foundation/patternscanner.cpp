// scanner: tokens of a text by a numbered list of patterns.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tessel/foundation/regexp.h"

namespace tessel {

namespace {

// Splits its own copy of a text into tokens by trying regular expressions on the unread part.
// Patterns are numbered from 1 in the order they were added; that number selects a pattern in the
// search calls and is what token() returns. The calls share the position pos_: match() looks from
// there without moving it, while token(), skippast() and skipto() advance it on a match. A text
// and at least one pattern must be set before anything can match.
char* copyOf(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

scanner::scanner(unsigned short flags) : flags_(flags), patterns_(new Regexp[kGrowth]) {}

scanner::~scanner() {
  delete[] text_;
  delete[] ignore_;
  delete[] patterns_;
}

int scanner::addtoken(const Regexp& pattern) {
  if (count_ == capacity_) {
    Regexp* larger = new Regexp[capacity_ + kGrowth];
    for (int i = 0; i < count_; ++i) larger[i] = patterns_[i];
    delete[] patterns_;
    patterns_ = larger;
    capacity_ += kGrowth;
  }
  patterns_[count_++] = pattern;
  return count_;
}

void scanner::reset() {
  delete[] patterns_;
  patterns_ = new Regexp[kGrowth];
  capacity_ = kGrowth;
  count_ = 0;
  delete[] text_;
  delete[] ignore_;
  text_ = ignore_ = nullptr;
  pos_ = len_ = 0;
  flags_ = 0;
}

void scanner::setignore(char* set) {
  char* copy = copyOf(set);
  delete[] ignore_;
  ignore_ = copy;
}

void scanner::assign(const char* text) {
  delete[] text_;
  text_ = nullptr;
  pos_ = len_ = 0;
  if (!text) return;
  text_ = copyOf(text);
  len_ = static_cast<int>(std::strlen(text_));
  for (int i = 0; i < len_; ++i) {
    unsigned char c = static_cast<unsigned char>(text_[i]);
    if (flags_ & UpperCase) c = static_cast<unsigned char>(std::toupper(c));
    // With both flags set this step runs last, so the text ends up in lower case.
    if (flags_ & LowerCase) c = static_cast<unsigned char>(std::tolower(c));
    text_[i] = static_cast<char>(c);
  }
}

void scanner::skipignore() {
  if (!(flags_ & SkipIgnored) || !ignore_ || !text_) return;
  while (pos_ < len_ && std::strchr(ignore_, text_[pos_])) ++pos_;
}

bool scanner::match(unsigned n, unsigned& offset, unsigned& length) const {
  if (n < 1 || n > static_cast<unsigned>(count_) || !text_ || pos_ >= len_) return false;
  return patterns_[n - 1].find(text_ + pos_, offset, length) != 0;
}

int scanner::token(string& out) {
  skipignore();
  if (!text_ || pos_ >= len_) return 0;
  out = "";
  for (int n = 1; n <= count_; ++n) {
    unsigned offset, length;
    // find() may match further on, so a pattern counts as the next token only at offset 0. The
    // lowest-numbered such pattern wins, even over a longer match by a later one.
    if (match(static_cast<unsigned>(n), offset, length) && offset == 0) {
      out = string(text_, static_cast<unsigned>(pos_), length);
      pos_ += static_cast<int>(length);
      return n;
    }
  }
  return -1;
}

int scanner::skippast(unsigned n) {
  unsigned offset, length;
  if (!match(n, offset, length)) return 0;
  // From position 10, a match at offset 3 of length 2 moves to 15 here; skipto() would stop at 13,
  // and search() would return 13 without moving.
  pos_ += static_cast<int>(offset + length);
  return 1;
}

int scanner::skipto(unsigned n) {
  unsigned offset, length;
  if (!match(n, offset, length)) return 0;
  pos_ += static_cast<int>(offset);
  return 1;
}

int scanner::search(unsigned n) {
  unsigned offset, length;
  if (!match(n, offset, length)) return -1;
  return pos_ + static_cast<int>(offset);
}

}  // namespace tessel
