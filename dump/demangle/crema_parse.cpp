// The grammar demangler's parser: a hand-written recursive-descent reading
// of the LALR(1) grammar of "__0" names, building the tree of crema.h in one
// fixed arena.  yylex() is the grammar's lexer, whose counted mode the
// actions switch on after a number; yyparse() runs the grammar over the
// input that parse_mangled() has set up.
//
// Hostile names only fail: every record comes from the bounded arena, the
// nesting of classes, types and entities is limited, and counts that run
// past the end of the name end the parse.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dump/demangle/crema.h"
#include "dump/demangle/demangle.h"

namespace demangler::crema {
namespace {

constexpr int kCharacters = 257;  // the counted token
constexpr int kMaxDepth = 64;     // nesting of classes, types and entities

struct ParserState {
  char block[kArenaSize];
  Arena arena{block, sizeof block};
  const char* input = "";
  size_t pos = 0;
  size_t length = 0;
  long counted = 0;        // identifier length set by the actions, 0 = ordinary mode
  const char* chars = nullptr;
  size_t chars_len = 0;
  int lookahead = -1;
  uint8_t pending = 0;     // pending qualifier bits
  int depth = 0;
  EntityNode* root = nullptr;
};

ParserState& state() {
  static ParserState s;
  return s;
}

// Thrown nowhere: failure is a false result handed straight up.
struct Parser {
  ParserState& s = state();

  int peek() {
    if (s.lookahead < 0) s.lookahead = yylex();
    return s.lookahead;
  }
  void take() { s.lookahead = -1; }
  bool accept(int c) {
    if (peek() != c) return false;
    take();
    return true;
  }
  // The character after the one held as look-ahead (0 at the end).
  int after_lookahead() const { return s.pos < s.length ? static_cast<unsigned char>(s.input[s.pos]) : 0; }

  template <typename T>
  T* make() {
    return s.arena.make<T>();
  }

  struct DepthGuard {
    int& depth;
    bool ok;
    explicit DepthGuard(int& d) : depth(d), ok(++d <= kMaxDepth) {}
    ~DepthGuard() { --depth; }
  };

  static bool is_number_start(int c) { return c == '0' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

  // number: upper-case letter 0..25 | lower-case letter 26..51 | 0 number (+52)
  bool number(long& value) {
    long zeros = 0;
    for (;;) {
      int c = peek();
      if (c == '0') {
        take();
        // More zeros than the name has characters can never be followed by a
        // count that fits; stop before the value can overflow.
        if (++zeros > static_cast<long>(s.length)) return false;
        continue;
      }
      if (c >= 'A' && c <= 'Z') {
        take();
        value = (c - 'A') + 52 * zeros;
        return true;
      }
      if (c >= 'a' && c <= 'z') {
        take();
        value = (c - 'a' + 26) + 52 * zeros;
        return true;
      }
      return false;
    }
  }

  // set-length characters: the counted token right after a number.
  bool counted_text(long n, const char*& text) {
    if (n <= 0) return false;
    s.counted = n;
    if (peek() != kCharacters) return false;
    take();
    text = s.arena.copy(s.chars, s.chars_len);
    return text != nullptr;
  }

  // identifier: number set-length characters
  bool identifier(const char*& text) {
    long n = 0;
    return number(n) && counted_text(n, text);
  }

  char* decimal(long value) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%ld", value);
    return s.arena.copy(buf, static_cast<size_t>(n));
  }

  // local_tag: empty | 2 number | 2 8 number set-length characters
  bool local_tag() {
    if (!accept('2')) return true;
    long n = 0;
    if (accept('8')) {
      const char* dropped = nullptr;
      return number(n) && counted_text(n, dropped);
    }
    return number(n);
  }

  // qualifier_list: empty | qualifier_list 1 identifier | qualifier_list 5 class_name
  bool qualifier_list(ClassNode*& value) {
    value = nullptr;
    for (;;) {
      if (accept('1')) {
        const char* dropped = nullptr;
        if (!identifier(dropped)) return false;
      } else if (accept('5')) {
        ClassNode* c = class_name();
        if (!c) return false;
        c->outer = value;
        value = c;
      } else {
        return true;
      }
    }
  }

  // class_name: qualifier_list simple_class
  // simple_class: local_tag identifier template_part
  ClassNode* class_name() {
    DepthGuard guard(s.depth);
    if (!guard.ok) return nullptr;
    ClassNode* outer = nullptr;
    if (!qualifier_list(outer) || !local_tag()) return nullptr;
    ClassNode* c = make<ClassNode>();
    if (!c || !identifier(c->name) || !template_part(c->targs)) return nullptr;
    c->outer = outer;
    return c;
  }

  // template_part: empty | 7 template_args _
  // The qualifiers pending for the enclosing type are held while its
  // template arguments are read, so that they reach that type.
  bool template_part(TypeNode*& args) {
    args = nullptr;
    if (!accept('7')) return true;
    uint8_t held = s.pending;
    s.pending = 0;
    TypeNode* tail = nullptr;
    do {
      TypeNode* arg = template_arg();
      if (!arg) return false;
      (tail ? tail->next : args) = arg;
      tail = arg;
    } while (peek() != '_');
    take();
    s.pending = held;
    return true;
  }

  // template_arg: type | 4 literal_text [n] | 4 function_entity _ | 4 data_entity _
  TypeNode* template_arg() {
    if (!accept('4')) return type();
    TypeNode* t = make<TypeNode>();
    if (!t) return nullptr;
    int c = peek();
    if (c == '_' || c == '$') {
      t->kind = kAddress;
      t->entity = entity(false);
      if (!t->entity || !accept('_')) return nullptr;
      return t;
    }
    t->kind = kLiteral;
    long n = 0;
    if (accept('8')) {
      if (!number(n) || !counted_text(n, t->text)) return nullptr;
    } else {
      if (!number(n) || !(t->text = decimal(n))) return nullptr;
    }
    if (accept('n')) {
      size_t len = std::strlen(t->text);
      char* neg = static_cast<char*>(s.arena.allocate(len + 2));
      if (!neg) return nullptr;
      neg[0] = '-';
      std::memcpy(neg + 1, t->text, len + 1);
      t->text = neg;
    }
    return t;
  }

  static bool is_builtin(int c) { return c && std::strchr("vcsilfdDLeGw", c) != nullptr; }
  static bool is_type_start(int c) { return c && (is_builtin(c) || std::strchr("CSUVPRA6FMNT", c) != nullptr); }

  // type_list: type | type_list type.  With cv_follows, a T that is not
  // followed by a number is the static suffix, not a back-reference.
  bool type_list(TypeNode*& list, bool cv_follows) {
    list = nullptr;
    TypeNode* tail = nullptr;
    for (;;) {
      int c = peek();
      if (c == 'T' && cv_follows && !is_number_start(after_lookahead())) break;
      if (!is_type_start(c)) break;
      TypeNode* t = type();
      if (!t) return false;
      (tail ? tail->next : list) = t;
      tail = t;
    }
    return list != nullptr;
  }

  // cv_suffix: empty | K | W | T
  void cv_suffix() {
    if (accept('K'))
      s.pending |= kConst;
    else if (accept('W'))
      s.pending |= kVolatile;
    else if (accept('T'))
      s.pending |= kStatic;
  }

  // type: modifier_list base_type | repeat
  TypeNode* type() {
    DepthGuard guard(s.depth);
    if (!guard.ok) return nullptr;
    if (accept('N')) {
      TypeNode* t = make<TypeNode>();
      long count = 0, index = 0;
      if (!t || !number(count) || !number(index)) return nullptr;
      t->kind = kRepeat;
      t->count = static_cast<int>(count);
      t->index = static_cast<int>(index);
      return t;
    }
    if (accept('T')) {
      TypeNode* t = make<TypeNode>();
      long index = 0;
      if (!t || !number(index)) return nullptr;
      t->kind = kBackReference;
      t->index = static_cast<int>(index);
      return t;
    }
    TypeNode* head = nullptr;
    TypeNode* tail = nullptr;
    for (;;) {
      int c = peek();
      uint8_t bit = c == 'C' ? kConst : c == 'S' ? kSigned : c == 'U' ? kUnsigned : c == 'V' ? kVolatile : 0;
      if (bit) {
        take();
        s.pending |= bit;
        continue;
      }
      if (c != 'P' && c != 'R' && c != 'A') break;
      take();
      TypeNode* d = make<TypeNode>();
      if (!d) return nullptr;
      d->kind = kDeclarator;
      d->declarator = c == 'P' ? kPointer : c == 'R' ? kReference : kArray;
      if (c == 'A') {
        long n = 0;
        if (accept('8')) {
          if (!number(n) || !counted_text(n, d->text)) return nullptr;
        } else if (!number(n) || !(d->text = decimal(n))) {
          return nullptr;
        }
      }
      d->quals = s.pending;
      s.pending = 0;
      (tail ? tail->inner : head) = d;
      tail = d;
    }
    TypeNode* base = base_type();
    if (!base) return nullptr;
    base->quals = s.pending;
    s.pending = 0;
    if (base->kind == kFunctionType) {
      base->function->decl = head;
      return base;
    }
    if (!head) return base;
    tail->inner = base;
    return head;
  }

  // base_type: builtin | 6 class_name | function_type | M class_name D type
  // function_type: F type_list _ type | M class_name F type_list cv_suffix save _ type
  TypeNode* base_type() {
    int c = peek();
    TypeNode* t = make<TypeNode>();
    if (!t) return nullptr;
    if (is_builtin(c)) {
      take();
      t->kind = kBuiltin;
      t->code = static_cast<char>(c);
      return t;
    }
    if (accept('6')) {
      t->kind = kClassType;
      t->cls = class_name();
      return t->cls ? t : nullptr;
    }
    if (accept('F')) {
      FunctionNode* f = make<FunctionNode>();
      if (!f || !type_list(f->args, false) || !accept('_') || !(f->ret = type())) return nullptr;
      t->kind = kFunctionType;
      t->function = f;
      return t;
    }
    if (accept('M')) {
      ClassNode* cls = class_name();
      if (!cls) return nullptr;
      if (accept('D')) {
        MemberNode* m = make<MemberNode>();
        if (!m || !(m->type = type())) return nullptr;
        m->cls = cls;
        t->kind = kPointerToMember;
        t->member = m;
        return t;
      }
      if (!accept('F')) return nullptr;
      FunctionNode* f = make<FunctionNode>();
      if (!f || !type_list(f->args, true)) return nullptr;
      cv_suffix();
      uint8_t saved = s.pending;  // save: the suffix belongs to the function type
      s.pending = 0;
      if (!accept('_') || !(f->ret = type())) return nullptr;
      s.pending = saved;
      f->cls = cls;
      t->kind = kFunctionType;
      t->function = f;
      return t;
    }
    return nullptr;
  }

  // operator_code: the codes of the table; op type is a conversion.
  bool operator_code(const char*& spelling, TypeNode*& conv) {
    static const struct {
      const char* code;
      const char* spelling;
    } kOperators[] = {
        {"ml", "*"},    {"md", "%"},    {"mi", "-"},    {"rs", ">>"},   {"ne", "!="},  {"gt", ">"},
        {"ge", ">="},   {"or", "|"},    {"aa", "&&"},   {"nt", "!"},    {"pp", "++"},  {"as", "="},
        {"apl", "+="},  {"amu", "*="},  {"amd", "%="},  {"ars", ">>="}, {"aor", "|="}, {"cm", ","},
        {"dv", "/"},    {"pl", "+"},    {"ls", "<<"},   {"eq", "=="},   {"lt", "<"},   {"le", "<="},
        {"ad", "&"},    {"er", "^"},    {"oo", "||"},   {"co", "~"},    {"mm", "--"},  {"rf", "->"},
        {"ami", "-="},  {"gdv", "/="},  {"als", "<<="}, {"gad", "&="},  {"aer", "^="}, {"rm", "->*"},
        {"cl", "()"},   {"vc", "[]"},   {"ct", "C"},    {"dt", "D"},    {"nw", "new"}, {"dl", "delete"},
        {"op", "O"},
    };
    // No code is a prefix of another, so the first full match is the one.
    char read[4] = {0, 0, 0, 0};
    for (size_t n = 0; n < 3; ++n) {
      int c = peek();
      if (c < 'a' || c > 'z') return false;
      take();
      read[n] = static_cast<char>(c);
      bool prefix = false;
      for (const auto& op : kOperators) {
        if (std::strcmp(op.code, read) == 0) {
          spelling = op.spelling;
          if (std::strcmp(op.code, "op") == 0) return (conv = type()) != nullptr;
          return true;
        }
        if (std::strncmp(op.code, read, n + 1) == 0) prefix = true;
      }
      if (!prefix) return false;
    }
    return false;
  }

  static int operator_kind(const char* spelling) {
    if (std::strcmp(spelling, "C") == 0) return kConstructor;
    if (std::strcmp(spelling, "D") == 0) return kDestructor;
    if (std::strcmp(spelling, "O") == 0) return kConversion;
    return kOperator;
  }

  // prefix: __ digit (0 only) | $
  bool prefix() {
    if (accept('$')) return true;
    if (!accept('_') || !accept('_')) return false;
    return accept('0');
  }

  // function_entity or data_entity after the prefix; with special_ok also
  // the special names, which leave no entity.  Returns the entity, or
  // nullptr on failure; for an accepted special name special is set.
  EntityNode* entity(bool special_ok, bool* special = nullptr) {
    DepthGuard guard(s.depth);
    if (!guard.ok || !prefix()) return nullptr;
    int c = peek();
    if (special_ok && (c == 'P' || c == 'X' || c == 'V')) {
      take();
      long n = 0;
      bool ok = c == 'P' || (c == 'X' ? number(n) : class_name() != nullptr);
      if (ok && special) *special = true;
      return nullptr;
    }
    EntityNode* e = make<EntityNode>();
    if (!e) return nullptr;
    ClassNode* dropped = nullptr;
    switch (c) {
      case 'F':
      case 'C':
      case 'D': {
        take();
        const char* name = nullptr;
        if (!qualifier_list(dropped) || !identifier(name) || !type_list(e->args, false)) return nullptr;
        e->kind = c == 'F' ? kPlainName : c == 'C' ? kStaticConstructor : kStaticDestructor;
        e->name = c == 'F' ? name : c == 'C' ? "__STATIC_CONSTRUCTOR" : "__STATIC_DESTRUCTOR";
        return e;
      }
      case 'f':
        take();
        if (!(e->cls = class_name()) || !identifier(e->name) || !type_list(e->args, true)) return nullptr;
        cv_suffix();
        e->quals = s.pending;
        s.pending = 0;
        return e;
      case 'O':
      case 'o': {
        take();
        if (c == 'o' && !(e->cls = class_name())) return nullptr;
        TypeNode* conv = nullptr;
        if (!operator_code(e->name, conv)) return nullptr;
        if (c == 'O' && !qualifier_list(dropped)) return nullptr;
        if (!type_list(e->args, c == 'o')) return nullptr;
        e->kind = operator_kind(e->name);
        if (e->kind == kConversion) e->conv = conv;
        if (c == 'o') {
          cv_suffix();
          e->quals = s.pending;
          s.pending = 0;
        }
        return e;
      }
      case 'N':
        take();
        if (!qualifier_list(dropped) || !identifier(e->name)) return nullptr;
        return e;
      case 'd':
        take();
        if (!(e->cls = class_name()) || !identifier(e->name)) return nullptr;
        return e;
      default:
        return nullptr;
    }
  }

  // mangled_name: function_entity | data_entity | special_name, then the end.
  int mangled_name() {
    bool special = false;
    EntityNode* e = entity(true, &special);
    if (!e && !special) return 1;
    if (peek() != 0) return 1;
    s.root = e;
    return 0;
  }
};

}  // namespace

int parse_mangled(const char* name) {
  ParserState& s = state();
  s.arena.reset();
  s.input = name ? name : "";
  s.length = std::strlen(s.input);
  s.pos = 0;
  s.counted = 0;
  s.lookahead = -1;
  s.depth = 0;
  s.root = nullptr;
  // A failed name must not hand its qualifiers to the next one.
  s.pending = 0;
  return yyparse();
}

EntityNode* root() { return state().root; }
Arena& arena() { return state().arena; }

}  // namespace demangler::crema

using demangler::crema::state;

extern "C" int yylex(void) {
  auto& s = state();
  if (s.counted > 0) {
    size_t n = static_cast<size_t>(s.counted);
    s.counted = 0;
    if (n > s.length - s.pos) return 0;
    s.chars = s.input + s.pos;
    s.chars_len = n;
    s.pos += n;
    return demangler::crema::kCharacters;
  }
  if (s.pos >= s.length) return 0;
  return static_cast<unsigned char>(s.input[s.pos++]);
}

extern "C" int yyparse(void) {
  demangler::crema::Parser parser;
  return parser.mangled_name();
}
