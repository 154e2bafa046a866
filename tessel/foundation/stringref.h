// Private helpers of string: representation allocation, sharing and range
// validation. Not part of the public interface.
#ifndef TESSEL_FOUNDATION_STRINGREF_H
#define TESSEL_FOUNDATION_STRINGREF_H

#include "tessel/foundation/charstring.h"

namespace tessel {
namespace stringref {

// A new representation with room for n characters; text[n] is NUL.
StringRef* allocate(unsigned n);
// A new representation holding a copy of n characters of p.
StringRef* copy(const char* p, unsigned n);
void acquire(StringRef* r);
void release(StringRef* r);

// Checks (pos, len) against a text of length n: pos past n throws
// string::rangecheck; a length of -1 or one reaching past the end is cut.
unsigned validate(unsigned pos, unsigned len, unsigned n);

[[noreturn]] void throwRange();

}  // namespace stringref
}  // namespace tessel

#endif
