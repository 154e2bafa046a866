// lstring: a counted, binary-safe byte string with a shared,
// reference-counted representation. It keeps NUL bytes and has no
// terminator; ranges never throw (an out-of-range position gives an empty
// string), only byte access does.
#ifndef TESSEL_FOUNDATION_BYTESTRING_H
#define TESSEL_FOUNDATION_BYTESTRING_H

#include <atomic>

#include "tessel/foundation/charstring.h"

namespace tessel {

// Shared representation: data holds exactly length bytes, null when empty.
// The count is atomic because the shared empty representation is used by
// every thread that makes empty strings.
struct LStringRep {
  std::atomic<int> refcount;
  unsigned length;
  char* data;
};

class lstring {
 public:
  struct rangecheck {
    unsigned index;
  };

  static constexpr unsigned all = static_cast<unsigned>(-1);

  // The one shared empty representation; built on first use, never freed.
  static LStringRep* emptyRep();

  lstring();
  lstring(const lstring& other);
  explicit lstring(const string& s);
  explicit lstring(const char* p);
  lstring(const char* p, unsigned pos, unsigned len);
  lstring(unsigned n, const char* p);
  virtual ~lstring();

  lstring& operator=(const lstring& other) { return assign(other, 0, all); }

  lstring& assign(const lstring& other, unsigned pos = 0, unsigned len = all);
  lstring& assign(const char* p, unsigned pos = 0, unsigned len = all);
  lstring& assign(unsigned n, const unsigned char* p);

  // 0 when equal; see the byte order rules in bytestring.cpp.
  int compare(const lstring& other, unsigned pos = 0, unsigned len = all) const;

  // Byte access. The writable form first gives this handle a
  // representation of its own, so the other holders keep their bytes.
  char& operator()(unsigned i);
  char operator()(unsigned i) const;

  unsigned length() const { return rep_->length; }
  const char* data() const { return rep_->data; }

  // The bytes as a string; each NUL byte becomes 0x02.
  string getstring() const;

 private:
  void adopt(LStringRep* fresh);

  LStringRep* rep_;
};

}  // namespace tessel

#endif
