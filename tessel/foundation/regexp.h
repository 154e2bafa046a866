// Regexp: one compiled regular expression in the System V pattern syntax,
// finding the first match in a C text. scanner: splits a text into tokens by
// trying a numbered list of patterns at the current position.
#ifndef TESSEL_FOUNDATION_REGEXP_H
#define TESSEL_FOUNDATION_REGEXP_H

#include "tessel/foundation/charstring.h"

namespace tessel {

class Regexp {
 public:
  class regexperror {
   public:
    regexperror(int code, const char* pattern);
    regexperror(const regexperror& other);
    regexperror& operator=(const regexperror& other);
    ~regexperror();
    int code;
    char* text;
  };

  explicit Regexp(const char* pattern = nullptr);
  Regexp(const Regexp& other);
  Regexp& operator=(const Regexp& other) { return assign(other); }
  ~Regexp();

  Regexp& assign(const Regexp& other);
  Regexp& assign(const char* pattern);

  // 1 with the first match's offset and length, 0 when there is none.
  int find(const char* text, unsigned& pos, unsigned& len) const;

 private:
  char* compiled_ = nullptr;
};

class scanner {
 public:
  enum Flags : unsigned short { SkipIgnored = 1, UpperCase = 2, LowerCase = 4 };

  explicit scanner(unsigned short flags);
  scanner(const scanner&) = delete;
  scanner& operator=(const scanner&) = delete;
  ~scanner();

  int addtoken(const Regexp& pattern);
  void reset();
  void setignore(char* set);
  void assign(const char* text);
  void skipignore();
  int token(string& out);
  int skippast(unsigned n);
  int skipto(unsigned n);
  int search(unsigned n);
  int position() const { return pos_; }

 private:
  static constexpr int kGrowth = 10;
  // The first match of pattern n at or after pos, as an offset from pos.
  bool match(unsigned n, unsigned& offset, unsigned& length) const;

  char* text_ = nullptr;
  char* ignore_ = nullptr;
  int pos_ = 0;
  int len_ = 0;
  unsigned short flags_;
  int count_ = 0;
  int capacity_ = kGrowth;
  Regexp* patterns_;
};

}  // namespace tessel

#endif
