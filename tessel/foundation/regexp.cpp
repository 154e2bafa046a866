// Regexp over the System V regcmp/regex pattern functions.
#include "tessel/foundation/regexp.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sysvregex/regcmp.h"

namespace tessel {

namespace {

// Wraps a compiled pattern as a value that can be copied, replaced and searched with. Each Regexp
// holds one reference to the compiled form, obtained from regcmp() or regdup() and given back
// through regrelease(); null means no pattern, and find() then matches nothing. A pattern that
// does not compile is reported as a regexperror, which owns its message in malloc memory.
char* duplicate(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

char* compileOrThrow(const char* pattern) {
  char* compiled = regcmp(pattern, static_cast<char*>(nullptr));
  if (!compiled) throw Regexp::regexperror(1, pattern);
  return compiled;
}

}  // namespace

Regexp::regexperror::regexperror(int c, const char* pattern) : code(c) {
  std::string message = "no error";
  if (c == 1) message = std::string("invalid regular expression: '") + (pattern ? pattern : "") + "'";
  text = duplicate(message.c_str());
}

// Each copy needs its own text, because each destructor frees the one it holds.
Regexp::regexperror::regexperror(const regexperror& other)
    : code(other.code), text(other.text ? duplicate(other.text) : nullptr) {}

Regexp::regexperror& Regexp::regexperror::operator=(const regexperror& other) {
  if (this != &other) {
    char* copy = other.text ? duplicate(other.text) : nullptr;
    std::free(text);
    text = copy;
    code = other.code;
  }
  return *this;
}

Regexp::regexperror::~regexperror() { std::free(text); }

Regexp::Regexp(const char* pattern) {
  if (pattern) compiled_ = compileOrThrow(pattern);
}

Regexp::Regexp(const Regexp& other) : compiled_(other.compiled_ ? regdup(other.compiled_) : nullptr) {}

Regexp::~Regexp() { regrelease(compiled_); }

Regexp& Regexp::assign(const Regexp& other) {
  if (this != &other) {
    char* copy = other.compiled_ ? regdup(other.compiled_) : nullptr;
    regrelease(compiled_);
    compiled_ = copy;
  }
  return *this;
}

Regexp& Regexp::assign(const char* pattern) {
  // Compiling comes first, so an invalid pattern throws while the old one is still in place.
  char* fresh = pattern ? compileOrThrow(pattern) : nullptr;
  regrelease(compiled_);
  compiled_ = fresh;
  return *this;
}

int Regexp::find(const char* text, unsigned& pos, unsigned& len) const {
  // An empty text never matches, and pos and len stay untouched whenever 0 is returned.
  if (!text || !*text || !compiled_) return 0;
  const char* end = regex(compiled_, text);
  if (!end) return 0;
  // regex() returns the end of the match and leaves its start in the global __loc1, which must be
  // read before another search. For b+ in "abbc" pos is 1 and len is 2.
  pos = static_cast<unsigned>(__loc1 - text);
  len = static_cast<unsigned>(end - __loc1);
  return 1;
}

}  // namespace tessel
