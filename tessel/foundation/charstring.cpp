// string: representations, construction, assignment and the changing
// operations. Every change allocates exactly one new text of its final length.
#include "tessel/foundation/charstring.h"

#include <cstring>
#include <new>

#include "tessel/foundation/stringref.h"

namespace tessel {

namespace stringref {

// Returns text with its terminator set and the other n characters unset, with a count of 1 that
// belongs to the caller.
StringRef* allocate(unsigned n) {
  char* text = new char[static_cast<std::size_t>(n) + 1];
  text[n] = '\0';
  try {
    return new StringRef{{1}, text};
  } catch (...) {
    // The text has no owner yet, so it is freed here if the representation cannot be made.
    delete[] text;
    throw;
  }
}

StringRef* copy(const char* p, unsigned n) {
  StringRef* r = allocate(n);
  if (n > 0) std::memcpy(r->text, p, n);
  return r;
}

void acquire(StringRef* r) { r->refcount.fetch_add(1, std::memory_order_relaxed); }

void release(StringRef* r) {
  if (r == string::emptyRef()) {
    // The library's own hold keeps it above zero; never freed.
    r->refcount.fetch_sub(1, std::memory_order_relaxed);
    return;
  }
  // fetch_sub gives the count before the subtraction, so 1 means this was the last holder. The
  // acquire-release order makes the other holders' accesses complete before the text is deleted.
  if (r->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete[] r->text;
    delete r;
  }
}

void throwRange() { throw string::rangecheck{"String range check error"}; }

// A pos equal to n is valid and gives an empty range; only one beyond it throws. Comparing len
// with n - pos avoids the sum pos + len, which would wrap for string::all.
unsigned validate(unsigned pos, unsigned len, unsigned n) {
  if (pos > n) throwRange();
  if (len > n - pos) len = n - pos;
  return len;
}

}  // namespace stringref

using namespace stringref;

StringRef* string::emptyRef() {
  // Immortal: built on first use (thread-safe), held once by the library.
  static char emptyText[1] = {'\0'};
  static StringRef empty{{1}, emptyText};
  return &empty;
}

// The length is not stored: each call scans the text, which is why the functions here keep it in a
// local.
unsigned string::length() const { return static_cast<unsigned>(std::strlen(ref_->text)); }

// Takes over the caller's count on fresh without adding one. The old text goes last, so fresh may
// have been copied from it.
void string::adopt(StringRef* fresh) {
  StringRef* old = ref_;
  ref_ = fresh;
  release(old);
}

// Adds the new hold before adopt drops the old one.
void string::share(StringRef* other) {
  if (other == ref_) return;
  acquire(other);
  adopt(other);
}

// Joins three pieces into new text. They may point into this string's own text, because that is
// released only after all three are copied.
void string::rebuild(const char* a, unsigned alen, const char* b, unsigned blen,
                     const char* c, unsigned clen) {
  StringRef* r = allocate(alen + blen + clen);
  std::memcpy(r->text, a, alen);
  std::memcpy(r->text + alen, b, blen);
  std::memcpy(r->text + alen + blen, c, clen);
  adopt(r);
}

// Counted bytes become text of exactly n characters: NUL turns into 0x02.
static StringRef* countedCopy(unsigned n, const char* bytes) {
  // Null bytes count as none, whatever n says.
  if (bytes == nullptr) n = 0;
  StringRef* r = allocate(n);
  for (unsigned i = 0; i < n; ++i) r->text[i] = bytes[i] == '\0' ? '\x02' : bytes[i];
  return r;
}

static unsigned cLength(const char* p) {
  return p == nullptr ? 0 : static_cast<unsigned>(std::strlen(p));
}

string::string() : ref_(emptyRef()) { acquire(ref_); }

string::string(const char* p) {
  if (p == nullptr) {
    ref_ = emptyRef();
    acquire(ref_);
  } else {
    ref_ = copy(p, cLength(p));
  }
}

string::string(const char* p, unsigned pos, unsigned len) {
  unsigned n = cLength(p);
  len = validate(pos, len, n);
  // A null p is replaced before any offset is added to it; validate has already thrown if pos was
  // above 0.
  ref_ = copy(p == nullptr ? "" : p + pos, len);
}

string::string(const string& s, unsigned pos, unsigned len) {
  unsigned n = s.length();
  len = validate(pos, len, n);
  // The whole of s is shared without copying; any smaller range gets its own text.
  if (pos == 0 && len == n) {
    ref_ = s.ref_;
    acquire(ref_);
  } else {
    ref_ = copy(s.ref_->text + pos, len);
  }
}

string::string(const char c, unsigned n) : ref_(allocate(n)) { std::memset(ref_->text, c, n); }

string::string(const string& s) : hashable(), ref_(s.ref_) { acquire(ref_); }

string::string(const SubString& sub) {
  if (sub.owner() == nullptr) {
    ref_ = emptyRef();
    acquire(ref_);
    return;
  }
  const string& o = *sub.owner();
  // The range is checked again because the owner may have become shorter since the SubString was
  // made.
  unsigned len = validate(sub.pos(), sub.length(), o.length());
  ref_ = copy(o.ref_->text + sub.pos(), len);
}

string::string(unsigned n, const char* bytes) : ref_(countedCopy(n, bytes)) {}

string::string(unsigned n, const unsigned char* bytes)
    : ref_(countedCopy(n, reinterpret_cast<const char*>(bytes))) {}

string::~string() { release(ref_); }

string& string::assign(const string& s, unsigned pos, unsigned len) {
  unsigned n = s.length();
  len = validate(pos, len, n);
  if (pos == 0 && len == n) {
    share(s.ref_);
    return *this;
  }
  // Equal text is left in place, which saves an allocation and keeps any sharing.
  if (len > 0 && length() == len && std::memcmp(ref_->text, s.ref_->text + pos, len) == 0)
    return *this;
  adopt(copy(s.ref_->text + pos, len));
  return *this;
}

string& string::assign(const char* p, unsigned pos, unsigned len) {
  if (p == nullptr) {
    share(emptyRef());
    return *this;
  }
  len = validate(pos, len, cLength(p));
  if (length() == len && std::memcmp(ref_->text, p + pos, len) == 0) return *this;
  // The copy is made before the old text is released, so p may point into this string.
  adopt(copy(p + pos, len));
  return *this;
}

string& string::assign(unsigned n, const char* bytes) {
  adopt(countedCopy(n, bytes));
  return *this;
}

string& string::assign(unsigned n, const unsigned char* bytes) {
  return assign(n, reinterpret_cast<const char*>(bytes));
}

string& string::append(const string& s, unsigned pos, unsigned len) {
  // Going through insert lets an empty string share the whole of s.
  return insert(length(), s, pos, len);
}

string& string::append(const char* p, unsigned pos, unsigned len) {
  len = validate(pos, len, cLength(p));
  // Also covers a null p, whose length counts as 0.
  if (len == 0) return *this;
  rebuild(ref_->text, length(), p + pos, len, "", 0);
  return *this;
}

// Copies the whole text for one character, so building a long string this way takes time quadratic
// in its length.
string& string::append(const char c) {
  rebuild(ref_->text, length(), &c, 1, "", 0);
  return *this;
}

string& string::prepend(const string& s, unsigned pos, unsigned len) {
  return insert(0, s, pos, len);
}

string& string::prepend(const char* p, unsigned pos, unsigned len) {
  len = validate(pos, len, cLength(p));
  if (len == 0) return *this;
  rebuild(p + pos, len, ref_->text, length(), "", 0);
  return *this;
}

string& string::insert(unsigned at, const string& s, unsigned pos, unsigned len) {
  unsigned n = length();
  if (at > n) throwRange();
  unsigned sn = s.length();
  len = validate(pos, len, sn);
  if (len == 0) return *this;
  if (n == 0 && pos == 0 && len == sn) {
    share(s.ref_);
    return *this;
  }
  // The text before at, the range of s, then the rest: "XY" inserted into "abcd" at 1 joins "a",
  // "XY" and "bcd".
  rebuild(ref_->text, at, s.ref_->text + pos, len, ref_->text + at, n - at);
  return *this;
}

string& string::remove(unsigned pos, unsigned len) {
  unsigned n = length();
  len = validate(pos, len, n);
  if (len == 0) return *this;
  // Joins what lies on either side: remove(2, 3) on "abcdef" keeps "ab" and, from offset 5, the
  // one character "f".
  rebuild(ref_->text, pos, "", 0, ref_->text + pos + len, n - pos - len);
  return *this;
}

// Both ranges are validated before anything changes, so a bad position leaves the string as it
// was. Replacing two characters at 1 in "abcdef" by "XYZ" joins "a", "XYZ" and "def".
string& string::replace(unsigned pos, unsigned len, const string& s, unsigned spos,
                        unsigned slen) {
  unsigned n = length();
  len = validate(pos, len, n);
  slen = validate(spos, slen, s.length());
  if (slen == 0) return remove(pos, len);
  if (len == 0) return insert(pos, s, spos, slen);
  if (len == slen && std::memcmp(ref_->text + pos, s.ref_->text + spos, len) == 0) return *this;
  rebuild(ref_->text, pos, s.ref_->text + spos, slen, ref_->text + pos + len, n - pos - len);
  return *this;
}

char string::operator()(unsigned i) const {
  if (i >= length()) throwRange();
  return ref_->text[i];
}

// The reference is for immediate use: a later change may free the text, and a string copied from
// this one afterwards shares the text it points into.
char& string::operator()(unsigned i) {
  unsigned n = length();
  if (i >= n) throwRange();
  // Shared text is copied before it is handed out for writing. The shared empty text never gets
  // this far, since every index into it throws.
  if (ref_->refcount.load(std::memory_order_acquire) > 1) adopt(copy(ref_->text, n));
  return ref_->text[i];
}

SubString string::operator()(unsigned pos, unsigned len) const {
  len = validate(pos, len, length());
  // The SubString refers to this string, even a const one, and must not be used after it is gone.
  return SubString(const_cast<string*>(this), pos, len);
}

SubString& SubString::operator=(const string& s) {
  // Writes through to the owner, which may grow or shrink; without an owner nothing happens.
  if (owner_ != nullptr) owner_->replace(pos_, len_, s, 0, string::all);
  return *this;
}

string operator+(const string& s, const char* p) {
  // r shares the text of s until append builds new text, so s is untouched and a null or empty p
  // costs no copy.
  string r(s);
  r.append(p, 0, string::all);
  return r;
}

}  // namespace tessel
