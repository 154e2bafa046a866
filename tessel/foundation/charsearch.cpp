// string: searching, comparison and the process-wide switch between
// case-sensitive and case-insensitive searching.
#include <cctype>
#include <cstring>
#include <strings.h>

#include "tessel/foundation/charstring.h"
#include "tessel/foundation/stringref.h"

namespace tessel {

namespace {

int exactCompare(const char* a, const char* b, std::size_t n) { return std::memcmp(a, b, n); }
int caseCompare(const char* a, const char* b, std::size_t n) { return ::strncasecmp(a, b, n); }
const char* exactSearch(const char* h, const char* n) { return std::strstr(h, n); }

// The routines the searches go through; swapped by string::caseSensitive.
int (*equalRoutine)(char, char) = chareq;
int (*rangeRoutine)(const char*, const char*, std::size_t) = exactCompare;
const char* (*searchRoutine)(const char*, const char*) = exactSearch;

// toupper is defined only for EOF and unsigned char values, so a negative char must be converted
// first.
int upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

}  // namespace

int string::cs = 1;

// The three routines change together, so that searches for a character and for text follow the
// same rule. The set searches and both compare functions do not use them and stay case-sensitive.
void string::caseSensitive(int mode) {
  cs = mode;
  if (mode == 1) {
    equalRoutine = chareq;
    rangeRoutine = exactCompare;
    searchRoutine = exactSearch;
  } else if (mode == 0) {
    equalRoutine = charcaseeq;
    rangeRoutine = caseCompare;
    searchRoutine = strcasestr;
  }
}

int chareq(char a, char b) { return a == b; }

int charcaseeq(char a, char b) { return upper(a) == upper(b); }

// Tries each start in turn: for "ab" in "xAb" the first fails on 'x' and the second matches both
// characters. The end of the haystack stops the inner loop, so nothing past it is read.
const char* strcasestr(const char* haystack, const char* needle) {
  std::size_t n = std::strlen(needle);
  for (const char* h = haystack;; ++h) {
    std::size_t i = 0;
    while (i < n && h[i] != '\0' && upper(h[i]) == upper(needle[i])) ++i;
    // Tested before the end of the haystack, so an empty needle matches even in empty text, as
    // with strstr.
    if (i == n) return h;
    if (*h == '\0') return nullptr;
  }
}

// The result counts from the beginning of the string, not from start.
int string::find(const char* p, unsigned start) const {
  if (p == nullptr || start >= length()) return -1;
  const char* hit = searchRoutine(ref_->text + start, p);
  return hit == nullptr ? -1 : static_cast<int>(hit - ref_->text);
}

// end bounds where the match may finish, not where it starts: the whole of p must lie before it.
// An end past the text means the text's length, and an empty p is found at end itself.
int string::rfind(const char* p, unsigned end) const {
  if (p == nullptr) return -1;
  unsigned n = length();
  unsigned pn = static_cast<unsigned>(std::strlen(p));
  if (pn > n) return -1;
  if (end > n) end = n;
  if (pn == 0) return static_cast<int>(end);
  if (pn > end) return -1;
  // With end 5 and two characters in p, i starts at 4 and the first position tried is 3, the last
  // where p fits. The decrement inside the test lets the unsigned index reach 0 and stop.
  for (unsigned i = end - pn + 1; i-- > 0;) {
    // The first character is compared alone to spare most positions the full comparison.
    if (equalRoutine(ref_->text[i], p[0]) && rangeRoutine(ref_->text + i, p, pn) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

int string::find(const char c, unsigned start) const {
  unsigned n = length();
  for (unsigned i = start; i < n; ++i)
    if (equalRoutine(ref_->text[i], c)) return static_cast<int>(i);
  return -1;
}

// end is exclusive, so the character at end itself is not looked at.
int string::rfind(const char c, unsigned end) const {
  unsigned n = length();
  if (end > n) end = n;
  for (unsigned i = end; i-- > 0;)
    if (equalRoutine(ref_->text[i], c)) return static_cast<int>(i);
  return -1;
}

bool string::contains(const char* p) const {
  return p != nullptr && searchRoutine(ref_->text, p) != nullptr;
}

// strchr would also find the set's terminator, but callers pass only characters below length(),
// which are never NUL.
static bool inSet(const char* set, char c) { return std::strchr(set, c) != nullptr; }

int string::find_first_of(const char* set, unsigned pos) const {
  if (set == nullptr) return -1;
  unsigned n = length();
  for (unsigned i = pos; i < n; ++i)
    if (inSet(set, ref_->text[i])) return static_cast<int>(i);
  return -1;
}

int string::find_first_not_of(const char* set, unsigned pos) const {
  if (set == nullptr) return -1;
  unsigned n = length();
  for (unsigned i = pos; i < n; ++i)
    if (!inSet(set, ref_->text[i])) return static_cast<int>(i);
  return -1;
}

// Here pos is the lowest index looked at, and the scan runs down to it from the end of the text.
int string::find_last_of(const char* set, unsigned pos) const {
  if (set == nullptr) return -1;
  for (unsigned i = length(); i-- > pos;)
    if (inSet(set, ref_->text[i])) return static_cast<int>(i);
  return -1;
}

int string::find_last_not_of(const char* set, unsigned pos) const {
  if (set == nullptr) return -1;
  for (unsigned i = length(); i-- > pos;)
    if (!inSet(set, ref_->text[i])) return static_cast<int>(i);
  return -1;
}

// strcmp orders bytes as unsigned, so bytes from 0x80 up sort above ASCII here, while the range
// form below takes them as signed and sorts them first.
int string::compare(const string& s) const {
  if (&s == this) return 0;
  int r = std::strcmp(ref_->text, s.ref_->text);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int string::compare(const string& s, unsigned pos, unsigned len) const {
  // A pos past the end of s throws; a len that is too long is cut.
  len = stringref::validate(pos, len, s.length());
  const signed char* t = reinterpret_cast<const signed char*>(ref_->text);
  const signed char* r = reinterpret_cast<const signed char*>(s.ref_->text + pos);
  unsigned n = length();
  unsigned common = n < len ? n : len;
  for (unsigned i = 0; i < common; ++i)
    if (t[i] != r[i]) return t[i] > r[i] ? 1 : -1;
  // With equal common parts the longer one is greater: "abc" against the range "ab" gives 1.
  if (n == len) return 0;
  return n > len ? 1 : -1;
}

}  // namespace tessel
