// The cfront-scheme printers: turn a dem_record from dem() into C++ text
// (dem_print and its pieces) and name its kind in words (dem_explain).
// Pieces are built in 2048-byte bounded working texts; a piece that would
// not fit refuses the whole text.
#include <cstdio>
#include <cstring>

#include "dump/demangle/cfront.h"

namespace demangler::cfront {
namespace {

using Fragment = FixedText<kPieceSize>;

// Turns the records of parsed cfront names into C++ text by recursion: a class prints its template
// arguments, an argument list prints its arguments, and an argument prints the classes, return
// type and parameters it refers to. Each argument is put together in local pieces and appended to
// the caller's sink only once those pieces are known to fit. A malformed record goes to fatal(),
// while text that does not fit comes back as false. print_record() picks the layout for a whole
// name, and the extern "C" functions at the end map these results to 0 or -1.
const struct {
  const char* code;
  const char* spelling;
} kOperators[] = {
    {"__pp", "operator++"},   {"__as", "operator="},     {"__vc", "operator[]"},  {"__nw", "operator new"},
    {"__dl", "operator delete"}, {"__rf", "operator->"}, {"__ml", "operator*"},   {"__mm", "operator--"},
    {"__oo", "operator||"},   {"__md", "operator%"},     {"__mi", "operator-"},   {"__rs", "operator>>"},
    {"__ne", "operator!="},   {"__gt", "operator>"},     {"__ge", "operator>="},  {"__or", "operator|"},
    {"__aa", "operator&&"},   {"__nt", "operator!"},     {"__apl", "operator+="}, {"__amu", "operator*="},
    {"__amd", "operator%="},  {"__ars", "operator>>="},  {"__aor", "operator|="}, {"__cm", "operator,"},
    {"__dv", "operator/"},    {"__pl", "operator+"},     {"__ls", "operator<<"},  {"__eq", "operator=="},
    {"__lt", "operator<"},    {"__le", "operator<="},    {"__ad", "operator&"},   {"__er", "operator^"},
    {"__co", "operator~"},    {"__ami", "operator-="},   {"__adv", "operator/="}, {"__als", "operator<<="},
    {"__aad", "operator&="},  {"__aer", "operator^="},   {"__rm", "operator->*"}, {"__cl", "operator()"},
};

// Gives nullptr for an unknown letter, which print_arg() treats as fatal. 'C' (class) and 'F'
// (function) are absent because print_arg() handles them before it looks here.
const char* base_spelling(char base) {
  switch (base) {
    case 'c': return "char";
    case 'd': return "double";
    case 'e': return "...";
    case 'f': return "float";
    case 'i': return "int";
    case 'l': return "long";
    case 'r': return "long double";
    case 's': return "short";
    case 'v': return "void";
    case 'G': return "T";
    default: return nullptr;
  }
}

bool plain(const dem_arg* a, char base) { return a->base == base && (!a->mods || !*a->mods); }

// Decides whether a blank goes between base type and declarator. '(' counts as a word start but
// '*' and '[' do not, giving "int (*)[3]" but "int*" and "int[3]".
bool is_word_start(char c) {
  return c == '(' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Replaces text by before + text + after (pieces may alias nothing).
void wrap(Fragment& text, const char* before, const char* after) {
  // The new text starts with before, so it is joined in a second buffer and then copied back.
  Fragment joined;
  joined.put(before);
  joined.put(text);
  joined.put(after);
  text.clear();
  text.put(joined);
}

}  // namespace

bool print_class(const dem_class* cl, TextSink& out) {
  if (!cl) fatal("bad argument to dem_printcl()");
  for (const dem_class* c = cl; c; c = c->next) {
    if (c != cl) out.put("::");
    out.put(c->name ? c->name : "");
    if (c->targs) {
      // The blank keeps a name that itself ends in '<' from running into the opening bracket as
      // "<<".
      if (out.last() == '<') out.put(" ");
      out.put("<");
      if (!print_arglist(c->targs, out, 0)) return false;
      // Nested templates close with a blank between the brackets.
      if (out.last() == '>') out.put(" ");
      out.put(">");
    }
  }
  return !out.overflow();
}

bool print_arglist(const dem_arg* args, TextSink& out, int at) {
  if (!args || (at != 0 && at != 1)) fatal("bad argument to dem_printarglist()");
  // A leading plain void decides the whole list: void followed by just an ellipsis prints "...",
  // and otherwise "void" is printed and later entries are not visited.
  if (plain(args, 'v')) {
    bool ellipsis = args->next && args->next->base == 'e' && !args->next->next;
    out.put(ellipsis ? "..." : "void");
    return !out.overflow();
  }
  for (const dem_arg* a = args; a; a = a->next) {
    // An ellipsis follows a blank instead of a comma, so int then 'e' prints "int ...".
    if (a != args) out.put(a->base == 'e' ? " " : ",");
    if (!print_arg(a, out, at)) return false;
  }
  return !out.overflow();
}

// With at == 1 the text carries one '@' where a declared name would stand, as in "int (*@)[3]";
// with at == 0 there is none. The modifiers are read left to right, outermost first, and most are
// wrapped around what is already in decl.
bool print_arg(const dem_arg* a, TextSink& out, int at) {
  if (!a) fatal("bad argument to dem_printarg()");
  Fragment base;
  // An ellipsis declares no name, so its mark counts as placed from the start.
  bool mark_placed = a->base == 'e';
  if (a->base == 'C') {
    if (!a->cl || !print_class(a->cl, base)) return false;
  } else if (a->base != 'F') {
    const char* s = base_spelling(a->base);
    if (!s) fatal("bad base type in dem_printarg()");
    base.put(s);
  }
  const char* mods = a->mods ? a->mods : "";
  size_t nmods = std::strlen(mods);
  bool function = a->base == 'F';

  Fragment prefix;
  // Finds the const that belongs to the base type: a C not followed by P, R or M. "PC" on char
  // gives "const char*", while "CP" gives "char *const" in the loop below. On a function a final C
  // is left out here, because it is printed after the parameter list.
  for (size_t i = 0; i < nmods; ++i) {
    char next = mods[i + 1];
    bool last_of_function = function && i + 1 == nmods;
    if (mods[i] == 'C' && next != 'P' && next != 'R' && next != 'M' && !last_of_function) {
      prefix.put("const ");
      break;
    }
  }
  if (std::strchr(mods, 'U')) prefix.put("unsigned ");

  auto mark = [&]() { return at == 1 && !mark_placed ? "@" : ""; };
  Fragment decl;
  size_t dim = 0, member = 0;
  // Member classes are used up in the order of the M modifiers, so each M must have its own entry
  // in mcl.
  auto next_member = [&](Fragment& text) {
    if (!a->mcl || !a->mcl[member]) fatal("bad value in modifier list");
    return print_class(a->mcl[member++], text);
  };
  for (size_t i = 0; i < nmods; ++i) {
    char m = mods[i];
    char next = mods[i + 1];
    if (m == 'P' || m == 'R') {
      wrap(decl, m == 'P' ? "*" : "&", "");
    } else if (m == 'M') {
      Fragment cls;
      if (!next_member(cls)) return false;
      cls.put("::*");
      wrap(decl, cls.c_str(), "");
      if (cls.overflow()) return false;
    } else if (m == 'C' && (next == 'P' || next == 'R')) {
      // The trailing blank separates const from the declarator text already built: "PCP" on char
      // gives "char *const *".
      wrap(decl, decl.size() ? (next == 'P' ? " *const " : " &const ") : (next == 'P' ? " *const" : " &const"), "");
      // The P or R was printed together with its const, so it is skipped to keep it from adding a
      // second one.
      ++i;
    } else if (m == 'C' && next == 'M') {
      Fragment cls;
      if (!next_member(cls)) return false;
      cls.put(decl.size() ? "::*const " : "::*const");
      wrap(decl, cls.c_str(), "");
      if (cls.overflow()) return false;
      ++i;
    } else if (m == 'A') {
      if (!a->dims) fatal("bad value in modifier list");
      char bound[32];
      std::snprintf(bound, sizeof bound, "[%ld]", a->dims[dim++]);
      // With nothing built yet the bound follows the name directly, "@[3]". The mark is then
      // spent, and a later P wraps the whole into "*@[3]", an array of pointers.
      if (!decl.size()) {
        decl.put(mark());
        decl.put(bound);
        mark_placed = true;
      } else if (decl.c_str()[0] == '(' || decl.c_str()[0] == '[') {
        // Further bounds go on the end without new parentheses: "PAA" with 2 and 3 gives
        // "(*)[2][3]" when at is 0.
        decl.put(bound);
      } else {
        // A pointer declarator must be parenthesised before the bound, or it would read as an
        // array of pointers: "PA" with 3 gives "(*@)[3]". The mark goes inside, next to the star.
        Fragment inner;
        inner.put("(");
        inner.put(decl);
        inner.put(mark());
        inner.put(")");
        inner.put(bound);
        decl.clear();
        decl.put(inner);
        mark_placed = true;
      }
    } else if (m != 'U' && m != 'S' && m != 'V' && m != 'C') {
      fatal("bad value in modifier list");
    }
  }

  Fragment text;
  if (function) {
    if (!a->fret || !a->fargs) fatal("bad argument to dem_printarg()");
    Fragment ret, args;
    // Return type and parameters are printed with at 0, so the only '@' is the one for this
    // function itself.
    if (!print_arg(a->fret, ret, 0) || !print_arglist(a->fargs, args, 0)) return false;
    const char* d = decl.c_str();
    // Drops the blank that " *const" starts with, which would otherwise follow the opening
    // parenthesis.
    if (*d == ' ') ++d;
    text.put(prefix);
    text.put(ret);
    if (*d) {
      text.put(" (");
      text.put(d);
      text.put(mark());
      text.put(")(");
    } else {
      text.put(" ");
      text.put(mark());
      text.put("(");
    }
    text.put(args);
    text.put(")");
    // This is the final C that the prefix loop passed over; it qualifies the member function, not
    // its return type.
    if (nmods && mods[nmods - 1] == 'C') text.put(" const");
  } else {
    text.put(prefix);
    text.put(base);
    if (decl.size() && is_word_start(decl.c_str()[0])) text.put(" ");
    text.put(decl);
    text.put(mark());
  }
  if (a->lit) {
    // A template value argument: a cast for numbers, an address otherwise.
    if ((a->lit[0] >= '0' && a->lit[0] <= '9') || a->lit[0] == '-') {
      // The type becomes the cast, so int with literal 5 prints "(int)5". In the other branch the
      // type text is discarded and only the address remains.
      wrap(text, "(", ")");
      text.put(a->lit);
    } else {
      text.clear();
      text.put("&");
      text.put(a->lit);
    }
  }
  // Checked before anything is appended, so a truncated piece is not passed on to out.
  if (prefix.overflow() || decl.overflow() || base.overflow() || text.overflow()) return false;
  out.put(text);
  return !out.overflow();
}

bool print_func(const dem_record* rec, TextSink& out) {
  if (!rec || !rec->f) fatal("bad argument to dem_printfunc()");
  const char* f = rec->f;
  if (std::strncmp(f, "__", 2) == 0) {
    // A conversion operator is named by its target type. Without conv, the name falls through the
    // table and is printed as it stands.
    if (std::strncmp(f, "__op", 4) == 0 && rec->conv) {
      out.put("operator ");
      return print_arg(rec->conv, out, 0);
    }
    for (const auto& op : kOperators) {
      // The whole name has to match, since some codes begin others, such as "__ad" and "__adv".
      if (std::strcmp(f, op.code) == 0) {
        out.put(op.spelling);
        return !out.overflow();
      }
    }
  }
  out.put(f);
  return !out.overflow();
}

// Returns 0 on success, -1 for bad parameters or an out that is too small, and -3 when the record
// has nothing to print or outgrows the working text.
int print_record(const dem_record* rec, char* out, size_t size) {
  if (!rec || !out || size == 0) return -1;
  Fragment text;
  if (rec->f || !rec->cl) {
    if (!rec->f) return -3;
    if (rec->sc == 'i' || rec->sc == 'd') {
      // The sc letter completes the suffix: foo with 'i' prints "foo:__sti", with 'd' "foo:__std".
      text.put(rec->f);
      text.put(":__st");
      text.put(rec->sc);
    } else if (rec->sc == 'b') {
      text.put(rec->f);
      text.put(":__ptbl_vec");
    } else {
      Fragment cls;
      if (rec->cl && !print_class(rec->cl, cls)) return -3;
      // The class's own component: after the last :: outside angle brackets.
      const char* own = cls.c_str();
      int angle = 0;
      for (const char* p = cls.c_str(); *p; ++p) {
        if (*p == '<') ++angle;
        if (*p == '>') --angle;
        if (angle == 0 && p[0] == ':' && p[1] == ':') own = p + 2;
      }
      if (rec->cl) {
        text.put(cls);
        text.put("::");
      }
      if (std::strcmp(rec->f, "__ct") == 0 && rec->cl) {
        text.put(own);
      } else if (std::strcmp(rec->f, "__dt") == 0 && rec->cl) {
        text.put("~");
        text.put(own);
      } else if (!print_func(rec, text)) {
        return -3;
      }
      // Without an argument list no parentheses are printed, which is how data names come out.
      if (rec->args) {
        text.put("(");
        if (!print_arglist(rec->args, text, 0)) return -3;
        text.put(")");
      }
      if (rec->sc == 'C') text.put(" const");
    }
  } else if (!print_class(rec->cl, text)) {
    return -3;
  }
  if (text.overflow()) return -3;
  TextSink sink(out, size);
  sink.put(text);
  return sink.overflow() ? -1 : 0;
}

}  // namespace demangler::cfront

using namespace demangler;

// The exported pieces write at most one working piece (2048 bytes) into out.
extern "C" int dem_printcl(dem_class* cl, char* out) {
  if (!out) cfront::fatal("bad argument to dem_printcl()");
  // The sink assumes kPieceSize bytes at out, so a caller must supply at least that much. Unlike
  // dem_print(), a failure here does not empty out.
  TextSink sink(out, cfront::kPieceSize);
  return cfront::print_class(cl, sink) ? 0 : -1;
}

extern "C" int dem_printarglist(dem_arg* args, char* out, int at) {
  if (!out) cfront::fatal("bad argument to dem_printarglist()");
  TextSink sink(out, cfront::kPieceSize);
  return cfront::print_arglist(args, sink, at) ? 0 : -1;
}

extern "C" int dem_printarg(dem_arg* arg, char* out, int at) {
  if (!out) cfront::fatal("bad argument to dem_printarg()");
  TextSink sink(out, cfront::kPieceSize);
  return cfront::print_arg(arg, sink, at) ? 0 : -1;
}

extern "C" int dem_printfunc(dem_record* rec, char* out) {
  if (!out) cfront::fatal("bad argument to dem_printfunc()");
  TextSink sink(out, cfront::kPieceSize);
  return cfront::print_func(rec, sink) ? 0 : -1;
}

extern "C" int dem_print(dem_record* rec, char* out) {
  if (!rec || !out) return -1;
  // out must have room for DEMANGLE_BUFFER_SIZE bytes.
  int r = cfront::print_record(rec, out, DEMANGLE_BUFFER_SIZE);
  // Leaves an empty string after either kind of failure, and the caller sees both as -1.
  if (r != 0) out[0] = '\0';
  return r == 0 ? 0 : -1;
}

extern "C" const char* dem_explain(int type) {
  static const char* const kKinds[] = {
      "static construction function",
      "static destruction function",
      "virtual table",
      "ptbl vector pointing to vtbls",
      "function",
      "member function",
      "static member function",
      "constant member function",
      "conversion operator member function",
      "constructor",
      "destructor",
      "data",
      "member data",
      "local variable",
      "class type",
      "template type",
  };
  // Kinds count from 1, so 1 is the first entry and 16 the last. The limit has to change along
  // with the table.
  if (type < 1 || type > 16) cfront::fatal("bad type passed to dem_explain()");
  return kKinds[type - 1];
}
