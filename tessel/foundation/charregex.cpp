// The regular-expression searches of string.
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/regexp.h"

namespace tessel {

// The expression is given only the text from start on, so start is added back to the position it
// reports. len is written only on a match.
int string::find(const Regexp& re, unsigned* len, unsigned start) const {
  if (start >= length()) return -1;
  unsigned pos = 0;
  unsigned matched = 0;
  if (!re.find(c_str() + start, pos, matched)) return -1;
  if (len) *len = matched;
  return static_cast<int>(start + pos);
}

int string::find(const Regexp& re, unsigned start) const { return find(re, nullptr, start); }

// Unlike find, a start at or past the end throws. No match gives the same range as an empty match
// at 0; use find to tell them apart.
SubString string::operator()(const Regexp& re, unsigned start) const {
  if (start >= length()) throw rangecheck{"String range check error"};
  unsigned len = 0;
  int at = find(re, &len, start);
  auto* self = const_cast<string*>(this);
  if (at < 0) return SubString(self, 0, 0);
  return SubString(self, static_cast<unsigned>(at), len);
}

}  // namespace tessel
