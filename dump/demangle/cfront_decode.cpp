// The cfront-scheme decoder dem(): reads names of the older cfront mangling
// (foo__Fi, bar__3FooFv, Q2_3Foo3Bar, List__pt__4_i, __1x, ___sti__file_c,
// ___vtbl__3Foo) into a dem_record and a graph of class and argument
// records taken from the caller's arena.
//
// The decoder reads from a stack of bounded inputs (a template argument
// list is read from a pushed slice of its class component).  Its fixed
// limits (modifiers, bounds, member classes, arguments, component length,
// nesting) and the arena's size end the attempt instead of overrunning.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "dump/demangle/arena.h"
#include "dump/demangle/cfront.h"

namespace demangler::cfront {
namespace {

// Turns one mangled name into a dem_record by recursive descent. decode() builds a fresh Decoder
// and run() picks the form of the name from its start, reads base name, class and arguments in
// that order, and lets classify() derive the type from the fields that were filled. getclass(),
// getarg() and getarglist() call one another for nested templates, function types and member
// pointers, sharing the current input, the arena and a depth count. A failure sets error_, which
// stays set for the rest of the name, because a null argument alone may just mean the end of a
// list.
constexpr int kMaxModifiers = 100;
constexpr int kMaxBounds = 100;
constexpr int kMaxMemberClasses = 100;
constexpr int kMaxArguments = 400;
constexpr int kMaxComponent = 999;
constexpr int kInputStackDepth = 200;
constexpr int kMaxDepth = 64;
constexpr long kWholeName = 9999;
// Ties the size callers give dem() to the argument limit, so raising kMaxArguments means changing
// DEMANGLE_ARENA_SIZE along with it.
static_assert(DEMANGLE_ARENA_SIZE == kMaxArguments * sizeof(dem_arg) + 8192, "the arena holds a full argument list");

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_name_char(int c) { return is_alpha(c) || is_digit(c) || c == '_'; }

// Copies still owed by an N code. Each getarglist() call owns one, so a nested list cannot use up
// the repeats of the list around it.
struct RepeatState {
  int pending = 0;
};

class Decoder {
 public:
  Decoder(char* arena, size_t size) : arena_(arena, size) {}

  int run(const char* name, dem_record* rec);

 private:
  struct Input {
    const char* p = "";
    long count = 0;
  };

  // The current character, 0 once the count is used up or the text ends.
  int cur() const { return peek(0); }
  // Walks every position up to k instead of looking straight at p[k], so a lookahead never reads
  // beyond the terminator even when count claims more text.
  int peek(long k) const {
    for (long i = 0; i <= k; ++i)
      if (i >= in_.count || in_.p[i] == '\0') return 0;
    return static_cast<unsigned char>(in_.p[k]);
  }
  void adv() {
    if (cur()) {
      ++in_.p;
      --in_.count;
    }
  }

  // An empty slice ends the process, so callers check for text first. Each nested push costs
  // getclass() a level of kMaxDepth, which keeps the nesting well below kInputStackDepth.
  void push(const char* text, long count) {
    if (!text || !*text || count <= 0) fatal("bad argument to push()");
    if (sp_ >= kInputStackDepth) fatal("overflow of stack in push()");
    stack_[sp_++] = in_;
    in_.p = text;
    in_.count = count;
  }
  void pop() {
    if (sp_ <= 0) fatal("bad argument to pop()");
    in_ = stack_[--sp_];
  }

  // Failure of the current name: set the flag, hand back nullptr.
  template <typename T = void>
  T* failed() {
    error_ = true;
    return nullptr;
  }

  char* copy(const char* text, size_t n) {
    if (n == 0) return failed<char>();
    char* p = arena_.copy(text, n);
    return p ? p : failed<char>();
  }

  // The copy is shallow: class, modifiers and bounds stay shared with the source record. Only next
  // is cleared, so the copy can be linked elsewhere without dragging the old list along.
  dem_arg* arg_copy(const dem_arg* a) {
    if (!a) fatal("bad argument to arg_copy()");
    dem_arg* c = arena_.make<dem_arg>();
    if (!c) return failed<dem_arg>();
    *c = *a;
    c->next = nullptr;
    return c;
  }

  // A length of one to three digits, 1 or more; -1 otherwise.
  long read_length() {
    long n = 0;
    int digits = 0;
    while (is_digit(cur()) && digits < 3) {
      n = n * 10 + (cur() - '0');
      adv();
      ++digits;
    }
    return digits && n > 0 ? n : -1;
  }

  // Counts one level for the lifetime of the caller's frame. The destructor takes it back even
  // when the limit was hit, so the count stays balanced on every return.
  struct DepthGuard {
    int& depth;
    bool ok;
    explicit DepthGuard(int& d) : depth(d), ok(++d <= kMaxDepth) {}
    ~DepthGuard() { --depth; }
  };

  dem_class* getclass();
  dem_arg* getarg(int index, dem_arg** earlier, RepeatState* state);
  dem_arg* getarglist();
  bool read_literal(bool member_form_allowed, dem_class* member, char*& lit);
  int classify(dem_record* rec) const;
  int read_whole_class(const char* text, dem_record* rec);

  Arena arena_;
  Input in_;
  Input stack_[kInputStackDepth];
  int sp_ = 0;
  bool error_ = false;
  int depth_ = 0;
  dem_arg* last_ = nullptr;
};

// getclass: [digits] Q n _ {length chars}*n | length chars
// A component holding __pt__ is a class template: name __pt__ d _ args,
// where the d - 1 characters after the _ are its argument list.
dem_class* Decoder::getclass() {
  DepthGuard guard(depth_);
  if (!guard.ok) return failed<dem_class>();
  if (is_digit(cur())) {
    // The length that a template wrapping puts in front of a Q form.
    if (peek(1) == 'Q' && is_digit(peek(2)) && peek(3) == '_') {
      // The skipped length is not compared with the text: in 7Q2_1A1B reading simply goes on at
      // the Q.
      adv();
    } else if (is_digit(peek(1)) && peek(2) == 'Q' && is_digit(peek(3)) && peek(4) == '_') {
      adv();
      adv();
    }
  }
  int n = 1;
  if (cur() == 'Q') {
    adv();
    if (cur() < '1' || cur() > '9') return failed<dem_class>();
    n = cur() - '0';
    adv();
    if (cur() != '_') return failed<dem_class>();
    adv();
  }
  dem_class* head = nullptr;
  dem_class* tail = nullptr;
  for (int i = 0; i < n; ++i) {
    long len = read_length();
    if (len < 1 || len > kMaxComponent) return failed<dem_class>();
    char raw[kMaxComponent + 1];
    for (long k = 0; k < len; ++k) {
      // cur() gives 0 at the end of the input, which is no name character, so a length larger than
      // the remaining text fails here.
      if (!is_name_char(cur())) return failed<dem_class>();
      raw[k] = static_cast<char>(cur());
      adv();
    }
    raw[len] = '\0';
    dem_class* c = arena_.make<dem_class>();
    if (!c || !(c->raw = copy(raw, static_cast<size_t>(len)))) return failed<dem_class>();
    const char* pt = std::strstr(raw, "__pt");
    if (pt) {
      // The tests run left to right and stop at a terminator, so pt[5] is read only when pt[4] is
      // an underscore. A template with nothing before __pt is refused.
      if (pt == raw || pt[4] != '_' || pt[5] != '_') return failed<dem_class>();
      if (!(c->name = copy(raw, static_cast<size_t>(pt - raw)))) return nullptr;
      const char* q = pt + 6;
      long d = 0;
      int digits = 0;
      while (is_digit(*q) && digits < 3) {
        d = d * 10 + (*q++ - '0');
        ++digits;
      }
      if (!digits || d < 2 || *q != '_' || q[1] == '\0') return failed<dem_class>();
      // For List__pt__2_i, d is 2 and the slice is the single character i. The slice points into
      // raw, a local of this loop pass, so it must be popped again before the pass ends, on
      // failure as well.
      push(q + 1, d - 1);
      c->targs = getarglist();
      // Has to be read before pop(), after which cur() looks at the outer input. Leftover
      // characters in the slice mean the argument list did not parse fully.
      bool used_up = cur() == 0;
      pop();
      if (!c->targs || !used_up) return failed<dem_class>();
    } else {
      c->name = c->raw;
    }
    (tail ? tail->next : head) = c;
    tail = c;
  }
  return head;
}

// The value of a template argument, read after its base (X form).
bool Decoder::read_literal(bool has_member, dem_class* member, char*& lit) {
  long n = 0;
  bool negative = false;
  bool member_form = false;
  if (cur() == 'L' && peek(1) == 'M') {
    member_form = true;
    adv();
    adv();
    for (int underscores = 0; underscores < 2;) {
      if (!cur()) return false;
      if (cur() == '_') ++underscores;
      adv();
    }
    n = 0;
    int digits = 0;
    while (is_digit(cur()) && digits < 3) {
      n = n * 10 + (cur() - '0');
      adv();
      ++digits;
    }
    if (!digits) return false;
  } else if (cur() == '0') {
    adv();
    lit = copy("0", 1);
    return lit != nullptr;
  } else {
    bool l_form = cur() == 'L';
    if (l_form) adv();
    if (!is_digit(cur())) return false;
    n = cur() - '0';
    adv();
    // A second digit belongs to the length only if an underscore follows. So 15 is length 1 with
    // value 5, while 10_ announces ten characters.
    if (is_digit(cur()) && peek(1) == '_') {
      n = n * 10 + (cur() - '0');
      adv();
      adv();
    }
    if (l_form && cur() == 'n') {
      negative = true;
      adv();
      // The n counts as part of the length. L2n5 has length 2, of which n takes one, leaving the
      // one digit 5 and giving -5.
      --n;
    }
  }
  if (member_form && n == 0) {
    lit = copy("0", 1);
    return lit != nullptr;
  }
  if (n <= 0) return false;
  char text[kPieceSize];
  if (n >= static_cast<long>(sizeof text) - 2) return false;
  size_t len = 0;
  if (negative) text[len++] = '-';
  for (long k = 0; k < n; ++k) {
    if (!is_name_char(cur())) return false;
    text[len++] = static_cast<char>(cur());
    adv();
  }
  text[len] = '\0';
  dem_class* qualifier = nullptr;
  // A value ending in two underscores is followed by the class it belongs to: f__ and then 3Foo
  // yields the name f qualified by that class.
  if (len >= 2 && text[len - 1] == '_' && text[len - 2] == '_') {
    len -= 2;
    text[len] = '\0';
    if (!(qualifier = getclass())) return false;
  }
  // A class written after the value wins; otherwise the LM form falls back on the first class of
  // the member pointer type.
  dem_class* owner = qualifier ? qualifier : (member_form && has_member) ? member : nullptr;
  if (owner) {
    FixedText<kPieceSize> full;
    if (!print_class(owner, full)) return false;
    full.put("::");
    full.put(text, len);
    if (full.overflow()) return false;
    lit = copy(full.c_str(), full.size());
  } else {
    lit = copy(text, len);
  }
  return lit != nullptr;
}

// getarg: the argument at index of a list whose earlier entries are given.
dem_arg* Decoder::getarg(int index, dem_arg** earlier, RepeatState* state) {
  DepthGuard guard(depth_);
  if (!guard.ok) return failed<dem_arg>();
  if (state && state->pending > 0) {
    // Repeats come before any input is read, so nothing can have changed last_ since the N code
    // set it.
    --state->pending;
    return last_ = arg_copy(last_);
  }
  char mods[kMaxModifiers + 1];
  int nmods = 0;
  long dims[kMaxBounds];
  int ndims = 0;
  dem_class* members[kMaxMemberClasses];
  int nmembers = 0;
  dem_arg a{};
  bool literal = false;
  auto add_mod = [&](char m) {
    if (nmods >= kMaxModifiers) return false;
    mods[nmods++] = m;
    return true;
  };
  // Collects modifiers in reading order until a base type ends the loop. Bounds and member classes
  // go to lists of their own, where the first A goes with dims[0] and the first M with members[0].
  while (!a.base) {
    int c = cur();
    if ((c >= '1' && c <= '9') || c == 'Q') {
      if (!(a.cl = getclass())) return nullptr;
      a.base = 'C';
    } else if (c == 'A') {
      adv();
      if (!add_mod('A') || ndims >= kMaxBounds || !is_digit(cur())) return failed<dem_arg>();
      long bound = 0;
      while (is_digit(cur())) {
        // Tested before the multiplication, so a bound stays at or below 999999999 and fits a
        // 32-bit long.
        if (bound > 99999999) return failed<dem_arg>();
        bound = bound * 10 + (cur() - '0');
        adv();
      }
      if (cur() != '_') return failed<dem_arg>();
      adv();
      dims[ndims++] = bound;
    } else if (c && std::strchr("CPRSUV", c)) {
      if (!add_mod(static_cast<char>(c))) return failed<dem_arg>();
      adv();
    } else if (c == 'F') {
      adv();
      a.base = 'F';
      // In PFi_v the inner list stops at the underscore, which no argument starts with, and v is
      // then read as the return type. An empty list is refused.
      if (!(a.fargs = getarglist())) return failed<dem_arg>();
      if (cur() != '_') return failed<dem_arg>();
      adv();
      // Without a list or a repeat state, N and T codes fail in a return type.
      if (!(a.fret = getarg(-1, nullptr, nullptr))) return failed<dem_arg>();
    } else if (c && std::strchr("Gcdefilrsv", c)) {
      adv();
      a.base = static_cast<char>(c);
    } else if (c == 'M') {
      adv();
      if (!add_mod('M') || nmembers >= kMaxMemberClasses) return failed<dem_arg>();
      if (!(members[nmembers++] = getclass())) return failed<dem_arg>();
    } else if (c == 'N' || c == 'T') {
      adv();
      if (c == 'N') {
        int times = cur();
        if (!state || !is_digit(times) || times == '0') return failed<dem_arg>();
        // In the list iN21 the N code asks for two copies of argument 1: one is returned now and
        // one stays pending, making three ints in all.
        state->pending = times - '0' - 1;
        adv();
      }
      // A back-reference names an argument already read: k - 1 < index.
      int k = cur();
      if (!is_digit(k) || k == '0') return failed<dem_arg>();
      adv();
      int pos = k - '1';
      // Entries of earlier from index on are not yet filled in, so this test also keeps them from
      // being read.
      if (!earlier || pos >= index || !earlier[pos]) return failed<dem_arg>();
      return last_ = arg_copy(earlier[pos]);
    } else if (c == 'X') {
      adv();
      literal = true;
    } else {
      // The end of a list; modifiers without a base are a broken name.
      if (nmods || literal) return failed<dem_arg>();
      return nullptr;
    }
  }
  dem_class* member = nmembers ? members[0] : nullptr;
  if (literal && !read_literal(nmembers > 0, member, a.lit)) return failed<dem_arg>();
  dem_arg* r = arena_.make<dem_arg>();
  if (!r) return failed<dem_arg>();
  *r = a;
  if (nmods && !(r->mods = copy(mods, static_cast<size_t>(nmods)))) return nullptr;
  if (ndims) {
    if (!(r->dims = arena_.array<long>(static_cast<size_t>(ndims)))) return failed<dem_arg>();
    std::memcpy(r->dims, dims, sizeof(long) * static_cast<size_t>(ndims));
  }
  if (nmembers) {
    // One slot more than needed: the arena hands out zeroed memory, so the list ends with a null
    // pointer.
    if (!(r->mcl = arena_.array<dem_class*>(static_cast<size_t>(nmembers) + 1))) return failed<dem_arg>();
    std::memcpy(r->mcl, members, sizeof(dem_class*) * static_cast<size_t>(nmembers));
  }
  // Nested lists and return types have moved last_ on meanwhile; this sets it back to the argument
  // just finished.
  return last_ = r;
}

dem_arg* Decoder::getarglist() {
  DepthGuard guard(depth_);
  if (!guard.ok) return failed<dem_arg>();
  dem_arg* earlier[kMaxArguments];
  int n = 0;
  RepeatState state;
  dem_arg* head = nullptr;
  dem_arg* tail = nullptr;
  for (;;) {
    dem_arg* a = getarg(n, earlier, &state);
    if (!a) break;
    // Checked after getarg(), so a list of exactly 400 arguments passes and the 401st fails the
    // name.
    if (n >= kMaxArguments) return failed<dem_arg>();
    earlier[n++] = a;
    (tail ? tail->next : head) = a;
    tail = a;
  }
  // getarg() returns null both at the end of a list and on failure, and error_ tells them apart.
  // An empty list also gives null, which callers treat as a broken name.
  if (error_ || n == 0) return nullptr;
  return head;
}

// The order of the tests matters: sc comes first, so a member function marked const by C gets 8
// and not 6, and conv is tested before the class. f or cl must be set, or the process ends.
int Decoder::classify(dem_record* rec) const {
  switch (rec->sc) {
    case 'C': return 8;
    case 'S': return 7;
    case 'b': return 4;
    case 'd': return 2;
    case 'i': return 1;
    case 0: break;
    default: fatal("bad type set for p->sc");
  }
  if (rec->slev != -1) return 14;
  if (!rec->args) {
    if (!rec->f && rec->cl) return rec->cl->targs ? 16 : 15;
    if (rec->f && rec->cl) return std::strcmp(rec->f, "__vtbl") == 0 ? 3 : 13;
    if (rec->f) return kPlainData;
  } else {
    if (rec->conv) return 9;
    if (rec->cl && std::strcmp(rec->f, "__ct") == 0) return 10;
    if (rec->cl && std::strcmp(rec->f, "__dt") == 0) return 11;
    return rec->cl ? 6 : 5;
  }
  fatal("cannot characterize type of input");
}

// A name that is nothing but one class (a template instance, a qualified
// class): text must be read up to its end by getclass.
int Decoder::read_whole_class(const char* text, dem_record* rec) {
  push(text, kWholeName);
  rec->cl = getclass();
  bool used_up = cur() == 0;
  pop();
  if (!rec->cl || !used_up || error_) return -1;
  rec->type = classify(rec);
  return 0;
}

int Decoder::run(const char* name, dem_record* rec) {
  const char* stripped = name[0] == '_' ? name + 1 : name;
  arena_.reset();
  std::memset(rec, 0, sizeof *rec);
  rec->slev = -1;

  // Local variable: __ digits name.
  if (name[0] == '_' && name[1] == '_' && is_digit(name[2])) {
    const char* p = name + 2;
    long level = 0;
    while (is_digit(*p)) {
      level = level * 10 + (*p++ - '0');
      // Checked at each digit, so level can neither overflow nor exceed what the short slev holds.
      if (level > 32767) return -1;
    }
    if (!*p || !(rec->f = copy(p, std::strlen(p)))) return -1;
    rec->slev = static_cast<short>(level);
    rec->type = classify(rec);
    return 0;
  }

  // Static constructors and destructors, ptbl vectors: ___sti__file_c_init.
  static const struct {
    const char* keyword;
    size_t length;
  } kSpecial[] = {{"__sti__", 7}, {"__std__", 7}, {"__ptbl_vec__", 12}};
  for (const auto& s : kSpecial) {
    // One leading underscore is already gone from stripped, so the full name needs three:
    // ___sti__.
    if (std::strncmp(stripped, s.keyword, s.length) != 0) continue;
    const char* rest = stripped + s.length;
    while (*rest == '_') ++rest;
    // Nothing but underscores after the keyword: not a name of this scheme.
    if (!*rest) return -1;
    char* f = copy(rest, std::strlen(rest));
    if (!f) return -1;
    // The suffixes are tried in this order and the first one found cuts the text, in the arena
    // copy only. file_c_init contains _c_ and becomes file_c.
    for (const char* suffix : {"_cc_", "_c_", "_C_", "_cxx_", "_h_"}) {
      if (char* at = std::strstr(f, suffix)) {
        at[std::strlen(suffix) - 1] = '\0';
        break;
      }
    }
    rec->f = f;
    // Index 4 of the keywords gives i, d and b, the codes classify() expects.
    rec->sc = s.keyword[4];
    rec->type = classify(rec);
    return 0;
  }

  const char* pair = std::strstr(name, "__");
  if (pair && (std::strncmp(pair, "__pt__", 6) == 0 || std::strncmp(pair, "___pt__", 7) == 0)) {
    // The whole name is a class template: read it as one counted component.
    size_t len = std::strlen(name);
    // Keeps the length to the three digits read_length() accepts. List__pt__2_i becomes
    // 13List__pt__2_i.
    if (len > static_cast<size_t>(kMaxComponent)) return -1;
    char counted[kMaxComponent + 8];
    std::snprintf(counted, sizeof counted, "%zu%s", len, name);
    return read_whole_class(counted, rec);
  }
  if (name[0] == '_' && name[1] == '_' && name[2] == 'Q' && is_digit(name[3]) && name[4] == '_') {
    return read_whole_class(name + 2, rec);
  }

  if (!*stripped) return -1;
  push(stripped, kWholeName);
  // The base name runs to the first __ that is followed by something other
  // than _ (a __ at its very start belongs to it: __ct, __op).
  char base[kPieceSize];
  size_t blen = 0;
  bool conversion_read = false;
  while (is_name_char(cur())) {
    // With blen at 0 the leading pair of __ct stays in the base. In foo___Fi the first underscore
    // is kept, because a third one follows, and the base is foo_.
    if (cur() == '_' && peek(1) == '_' && peek(2) && peek(2) != '_' && blen > 0) break;
    if (blen + 1 >= sizeof base) return -1;
    base[blen++] = static_cast<char>(cur());
    adv();
    if (!conversion_read && blen == 4 && std::memcmp(base, "__op", 4) == 0) {
      conversion_read = true;
      const char* start = in_.p;
      // getarg() advances the input itself, so the distance from start is the length of the type's
      // encoding, 1 for __opi.
      if (!(rec->conv = getarg(-1, nullptr, nullptr))) return -1;
      // The conversion's encoding stays part of the name: __opi.
      size_t n = static_cast<size_t>(in_.p - start);
      if (blen + n >= sizeof base) return -1;
      std::memcpy(base + blen, start, n);
      blen += n;
    }
  }
  base[blen] = '\0';
  if (!blen || !(is_alpha(base[0]) || base[0] == '_')) return -1;
  if (cur() == '_' && peek(1) == '_') {
    adv();
    adv();
    if (!cur()) return -1;
  }
  // A template function: pt__F n chars __ is passed over.
  if (cur() == 'p' && peek(1) == 't' && peek(2) == '_' && peek(3) == '_' && peek(4) == 'F') {
    for (int i = 0; i < 5; ++i) adv();
    long n = read_length();
    if (n < 1) return -1;
    // These characters are only stepped over, so the arguments of a template function leave no
    // trace in rec.
    for (long i = 0; i < n; ++i) {
      if (!cur()) return -1;
      adv();
    }
    if (cur() != '_' || peek(1) != '_') return -1;
    adv();
    adv();
  }
  if (is_digit(cur()) || cur() == 'Q') {
    if (!(rec->cl = getclass())) return -1;
  }
  bool vtbl = std::strcmp(base, "__vtbl") == 0;
  if (!vtbl) {
    // C or S counts only directly before F: bar__3FooCFv is a const member function, with sc set
    // to C.
    if ((cur() == 'C' || cur() == 'S') && peek(1) == 'F') {
      rec->sc = static_cast<char>(cur());
      adv();
    }
    if (cur() == 'F') {
      adv();
      if (!(rec->args = getarglist())) return -1;
    }
  } else if (cur() == '_' && peek(1) == '_' && peek(2)) {
    adv();
    adv();
    size_t n = std::strlen(in_.p);
    // The text after the second pair is kept undecoded: ___vtbl__3Foo__3Bar gives vtname 3Bar.
    if (!(rec->vtname = copy(in_.p, n))) return -1;
  }
  // Any other name must be read to its end. A vtbl name is exempt because its tail was copied
  // without advancing the input.
  if ((!vtbl && cur() != 0) || error_) return -1;
  // base is a local buffer, so the name moves to the arena before returning, and before classify()
  // compares it.
  if (!(rec->f = copy(base, blen))) return -1;
  rec->type = classify(rec);
  return 0;
}

}  // namespace

void fatal(const char* what) {
  std::fprintf(stderr, "demangle fatal error: %s\n", what);
  std::exit(1);
}

int decode(const char* name, dem_record* rec, char* arena, size_t arena_size) {
  if (!name || !rec || !arena || !*name) return -1;
  // A new decoder for each name starts with error_ clear and an empty input stack, so one bad name
  // cannot affect the next.
  Decoder decoder(arena, arena_size);
  return decoder.run(name, rec);
}

}  // namespace demangler::cfront

// The caller's arena must hold DEMANGLE_ARENA_SIZE bytes. What rec points to lives there, so it is
// valid only until the arena is reused or released.
extern "C" int dem(const char* name, dem_record* rec, char* arena) {
  return demangler::cfront::decode(name, rec, arena, DEMANGLE_ARENA_SIZE);
}
