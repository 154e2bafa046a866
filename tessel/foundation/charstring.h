// string: the library's reference-counted, copy-on-write character string.
// Copies share one StringRef; every change builds a new representation and
// leaves the old one to its other holders. The text is always NUL-terminated,
// and a counted byte range turns each NUL byte into 0x02 so that the text has
// exactly the counted length. SubString names a range of a string.
#ifndef TESSEL_FOUNDATION_CHARSTRING_H
#define TESSEL_FOUNDATION_CHARSTRING_H

#include <atomic>
#include <cstdint>

#include "tessel/foundation/object.h"

namespace tessel {

// Shared representation. The counts are atomic so that the one shared empty
// representation can be used from several threads at once.
struct StringRef {
  std::atomic<int> refcount;
  char* text;
};

class SubString;
class Regexp;

class string : public hashable {
 public:
  enum StripType { Leading = 0, Trailing = 1, Both = 2 };
  enum TabType { NextStop = 0, FixedCount = 1 };

  struct rangecheck {
    const char* text;
  };
  struct conversion {
    const char* text;
  };
  struct outofmemory {};

  // The case-sensitivity switch of the search operations (process-wide).
  static int cs;
  static void caseSensitive(int mode);

  // The shared empty representation; it is never freed.
  static StringRef* emptyRef();

  static constexpr unsigned all = static_cast<unsigned>(-1);

  string();
  explicit string(const char* p);
  string(const char* p, unsigned pos, unsigned len);
  string(const string& s, unsigned pos, unsigned len);
  string(const char c, unsigned n);
  string(const string& s);
  explicit string(const SubString& sub);
  string(unsigned n, const char* bytes);
  string(unsigned n, const unsigned char* bytes);
  string(long value, int radix, int upper);
  ~string() override;

  string& operator=(const string& s) { return assign(s, 0, all); }
  string& operator=(const char* p) { return assign(p, 0, all); }

  string& assign(const string& s, unsigned pos = 0, unsigned len = all);
  string& assign(const char* p, unsigned pos = 0, unsigned len = all);
  string& assign(unsigned n, const char* bytes);
  string& assign(unsigned n, const unsigned char* bytes);

  string substr(unsigned pos, unsigned len = all) const { return string(*this, pos, len); }

  const char* c_str() const { return ref_->text; }
  unsigned length() const;
  bool empty() const { return ref_->text[0] == '\0'; }

  string& append(const string& s, unsigned pos = 0, unsigned len = all);
  string& append(const char* p, unsigned pos = 0, unsigned len = all);
  string& append(const char c);
  string& prepend(const string& s, unsigned pos = 0, unsigned len = all);
  string& prepend(const char* p, unsigned pos = 0, unsigned len = all);
  string& insert(unsigned at, const string& s, unsigned pos = 0, unsigned len = all);
  string& remove(unsigned pos, unsigned len = all);
  string& replace(unsigned pos, unsigned len, const string& s, unsigned spos = 0,
                  unsigned slen = all);
  string& upcase();
  string& lowcase();

  // Character access. The writable form first gives this handle a
  // representation of its own, so the other holders keep their text.
  char operator()(unsigned i) const;
  char& operator()(unsigned i);
  SubString operator()(unsigned pos, unsigned len) const;

  // Searches; a failed search gives -1.
  int find(const char* p, unsigned start = 0) const;
  int rfind(const char* p, unsigned end = all) const;
  int find(const char c, unsigned start = 0) const;
  int rfind(const char c, unsigned end = all) const;
  bool contains(const char* p) const;
  int find_first_of(const char* set, unsigned pos = 0) const;
  int find_first_not_of(const char* set, unsigned pos = 0) const;
  int find_last_of(const char* set, unsigned pos = 0) const;
  int find_last_not_of(const char* set, unsigned pos = 0) const;

  // Regular-expression searches, positions counted from the start of the text.
  SubString operator()(const Regexp& re, unsigned start = 0) const;
  int find(const Regexp& re, unsigned* len, unsigned start = 0) const;
  int find(const Regexp& re, unsigned start = 0) const;

  virtual int compare(const string& s) const;
  int compare(const string& s, unsigned pos, unsigned len) const;

  SubString strip(StripType type, char c) const;
  string fit(unsigned width) const;
  string expand(const TabType type, const unsigned tab) const;

  std::uint32_t crc32() const;
  std::uint32_t hash() const override { return crc32(); }

 private:
  explicit string(StringRef* adopted) : ref_(adopted) {}
  void adopt(StringRef* fresh);
  void share(StringRef* other);
  // A new text of prefix + middle + suffix, put in place of the current one.
  void rebuild(const char* a, unsigned alen, const char* b, unsigned blen, const char* c,
               unsigned clen);

  StringRef* ref_;

  friend class SubString;
};

// A range (pos, len) of a string; assigning to it replaces the range.
class SubString {
 public:
  SubString(string* owner, unsigned pos, unsigned len) : owner_(owner), pos_(pos), len_(len) {}
  SubString& operator=(const string& s);
  string* owner() const { return owner_; }
  unsigned pos() const { return pos_; }
  unsigned length() const { return len_; }

 private:
  string* owner_;
  unsigned pos_;
  unsigned len_;
};

inline bool operator==(const string& a, const string& b) { return a.compare(b) == 0; }
inline bool operator!=(const string& a, const string& b) { return a.compare(b) != 0; }

string operator+(const string& s, const char* p);
string upcase(const string& s);
string lowcase(const string& s);

std::uint32_t crc32(const void* data, unsigned len);

// The search routines behind the case-sensitivity switch.
int chareq(char a, char b);
int charcaseeq(char a, char b);
const char* strcasestr(const char* haystack, const char* needle);

}  // namespace tessel

#endif
