// lstring: representations, construction, assignment and comparison.
#include "tessel/foundation/bytestring.h"

#include <cstring>
#include <new>

namespace tessel {

namespace {

// A new representation of n bytes copied from p. A failed allocation of the
// bytes throws the int 1.
LStringRep* newRep(unsigned n, const char* p) {
  char* data = nullptr;
  if (n > 0) {
    data = new (std::nothrow) char[n];
    if (data == nullptr) throw 1;
    std::memcpy(data, p, n);
  }
  LStringRep* r = new (std::nothrow) LStringRep{{1}, n, data};
  if (r == nullptr) {
    delete[] data;
    throw 1;
  }
  return r;
}

LStringRep* sharedEmpty() {
  LStringRep* r = lstring::emptyRep();
  r->refcount.fetch_add(1, std::memory_order_relaxed);
  return r;
}

void release(LStringRep* r) {
  if (r == lstring::emptyRep()) {
    r->refcount.fetch_sub(1, std::memory_order_relaxed);
    return;
  }
  if (r->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete[] r->data;
    delete r;
  }
}

unsigned cLength(const char* p) {
  return p == nullptr ? 0 : static_cast<unsigned>(std::strlen(p));
}

// The validated range of a source of n bytes: empty when pos is not below n,
// otherwise len cut to what is left.
unsigned validate(unsigned pos, unsigned len, unsigned n) {
  if (pos >= n) return 0;
  return len > n - pos ? n - pos : len;
}

// The validated range as a representation: the shared empty one when empty.
LStringRep* rangeRep(const char* src, unsigned n, unsigned pos, unsigned len) {
  len = validate(pos, len, n);
  return len == 0 ? sharedEmpty() : newRep(len, src + pos);
}

}  // namespace

LStringRep* lstring::emptyRep() {
  static LStringRep empty{{1}, 0, nullptr};
  return &empty;
}

lstring::lstring() : rep_(sharedEmpty()) {}

lstring::lstring(const lstring& other) : rep_(other.rep_) {
  rep_->refcount.fetch_add(1, std::memory_order_relaxed);
}

lstring::lstring(const string& s) : rep_(rangeRep(s.c_str(), s.length(), 0, all)) {}

lstring::lstring(const char* p) : rep_(rangeRep(p, cLength(p), 0, all)) {}

lstring::lstring(const char* p, unsigned pos, unsigned len)
    : rep_(rangeRep(p, cLength(p), pos, len)) {}

lstring::lstring(unsigned n, const char* p) : rep_(newRep(p == nullptr ? 0 : n, p)) {}

lstring::~lstring() { release(rep_); }

void lstring::adopt(LStringRep* fresh) {
  LStringRep* old = rep_;
  rep_ = fresh;
  release(old);
}

lstring& lstring::assign(const lstring& other, unsigned pos, unsigned len) {
  // The copy is made before the old representation goes, so a string's own
  // range can be assigned to it.
  adopt(rangeRep(other.rep_->data, other.rep_->length, pos, len));
  return *this;
}

lstring& lstring::assign(const char* p, unsigned pos, unsigned len) {
  adopt(rangeRep(p, cLength(p), pos, len));
  return *this;
}

lstring& lstring::assign(unsigned n, const unsigned char* p) {
  if (n == 0 || p == nullptr) {
    adopt(sharedEmpty());
  } else {
    adopt(newRep(n, reinterpret_cast<const char*>(p)));
  }
  return *this;
}

// Compares this string with the validated range of other, bytes taken as
// signed characters (so bytes from 0x80 up sort below ASCII).
int lstring::compare(const lstring& other, unsigned pos, unsigned len) const {
  unsigned rlen = validate(pos, len, other.rep_->length);
  unsigned tlen = rep_->length;
  if (rlen == 0) return tlen == 0 ? 0 : 1;
  if (tlen == 0) return -1;
  const signed char* t = reinterpret_cast<const signed char*>(rep_->data);
  const signed char* r = reinterpret_cast<const signed char*>(other.rep_->data + pos);
  unsigned common = tlen < rlen ? tlen : rlen;
  for (unsigned i = 0; i < common; ++i)
    if (t[i] != r[i]) return t[i] > r[i] ? 1 : -1;
  if (tlen == rlen) return 0;
  return tlen > rlen ? 1 : -1;
}

char& lstring::operator()(unsigned i) {
  if (i >= rep_->length) throw rangecheck{i};
  if (rep_->refcount.load(std::memory_order_acquire) > 1) adopt(newRep(rep_->length, rep_->data));
  return rep_->data[i];
}

char lstring::operator()(unsigned i) const {
  if (i >= rep_->length) throw rangecheck{i};
  return rep_->data[i];
}

string lstring::getstring() const { return string(rep_->length, rep_->data); }

}  // namespace tessel
