// string: number text, case changes, stripping, fitting and tab expansion.
#include <cctype>
#include <climits>
#include <cstring>

#include "tessel/foundation/charstring.h"
#include "tessel/foundation/stringref.h"

namespace tessel {

// Digits are produced from the lowest up and written backwards from the end of a local buffer,
// then copied: 255 in radix 16 gives 'f', then 'f' before it. Only radix 10 takes negative values.
// When this throws, the destructor does not run, so the null ref_ is never released.
string::string(long value, int radix, int upper) : ref_(nullptr) {
  static const char unsupported[] = "Unsupported radix";
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  bool negative = false;
  if (radix == 10) {
    // The most negative long has no positive counterpart, so the negation below would overflow.
    if (value == LONG_MIN) throw conversion{unsupported};
    if (value < 0) {
      negative = true;
      value = -value;
    }
  } else if (radix == 2 || radix == 8 || radix == 16) {
    if (value < 0) throw conversion{unsupported};
  } else {
    throw conversion{unsupported};
  }
  // One character for each bit is enough for radix 2, the longest form, with room for a sign. No
  // terminator is needed, as the copy is by count.
  char text[sizeof(long) * CHAR_BIT + 2];
  char* p = text + sizeof text;
  unsigned long v = static_cast<unsigned long>(value);
  // The test comes last so that 0 still gives one digit.
  do {
    *--p = digits[v % static_cast<unsigned long>(radix)];
    v /= static_cast<unsigned long>(radix);
  } while (v != 0);
  if (negative) *--p = '-';
  ref_ = stringref::copy(p, static_cast<unsigned>(text + sizeof text - p));
}

// Maps every byte; a new representation only when the text changes.
static void mapBytes(string& s, int (*map)(int)) {
  unsigned n = s.length();
  const char* t = s.c_str();
  unsigned i = 0;
  while (i < n && map(static_cast<unsigned char>(t[i])) == static_cast<unsigned char>(t[i])) ++i;
  // Text that needs no change keeps its representation, shared or not.
  if (i == n) return;
  // A copy of its own, so other strings sharing the old text keep it; t stays valid until s is
  // assigned.
  string changed(t, 0, string::all);
  for (; i < n; ++i) changed(i) = static_cast<char>(map(static_cast<unsigned char>(t[i])));
  s = changed;
}

string& string::upcase() {
  mapBytes(*this, ::toupper);
  return *this;
}

string& string::lowcase() {
  mapBytes(*this, ::tolower);
  return *this;
}

string upcase(const string& s) {
  string r(s);
  return r.upcase();
}

string lowcase(const string& s) {
  string r(s);
  return r.lowcase();
}

// The result is a range of this string, not a copy, so assigning to it changes this string. The
// trailing scan stops at from: "   " stripped of blanks on both sides gives from = to = 3, an
// empty range.
SubString string::strip(StripType type, char c) const {
  unsigned n = length();
  unsigned from = 0;
  unsigned to = n;
  if (type == Leading || type == Both)
    while (from < n && ref_->text[from] == c) ++from;
  if (type == Trailing || type == Both)
    while (to > from && ref_->text[to - 1] == c) --to;
  return SubString(const_cast<string*>(this), from, to - from);
}

// Pads with blanks on the right up to width; longer text is returned whole, never cut.
string string::fit(unsigned width) const {
  unsigned n = length();
  if (n > width) return *this;
  StringRef* r = stringref::allocate(width);
  std::memcpy(r->text, ref_->text, n);
  std::memset(r->text + n, ' ', width - n);
  return string(r);
}

string string::expand(const TabType type, const unsigned tab) const {
  // Two passes: measure, then fill, so the result is allocated once.
  unsigned n = length();
  auto run = [&](char* out) {
    unsigned len = 0;
    unsigned column = 0;
    for (unsigned i = 0; i < n; ++i) {
      char c = ref_->text[i];
      if (c == '\b') {
        if (column > 0) {
          --column;
          --len;
        }
      } else if (c == '\t') {
        // With NextStop and tab 8, column 5 gets 3 blanks and column 8 gets 8. A tab of 0 gives
        // one blank there, which also avoids the division by zero. Other types insert tab blanks
        // whatever the column.
        unsigned blanks = type == NextStop ? (tab == 0 ? 1 : tab - column % tab) : tab;
        if (out != nullptr) std::memset(out + len, ' ', blanks);
        len += blanks;
        column += blanks;
      } else {
        if (out != nullptr) out[len] = c;
        ++len;
        ++column;
      }
    }
    return len;
  };
  StringRef* r = stringref::allocate(run(nullptr));
  run(r->text);
  return string(r);
}

}  // namespace tessel
