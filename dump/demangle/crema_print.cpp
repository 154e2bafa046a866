// The grammar demangler's printer: turns the tree of a "__0" name into C++
// declaration text through a bounded sink, and the entry crema_demangle.
// Argument lists are first expanded (repeats and back-references replaced by
// the entries they name) into a scratch array taken from the parser's arena.
#include <cstring>

#include "dump/demangle/crema.h"
#include "dump/demangle/demangle.h"
#include "dump/demangle/text_sink.h"

namespace demangler::crema {
namespace {

constexpr int kMaxPrintDepth = 512;

const char* builtin_spelling(char code) {
  switch (code) {
    case 'v': return "void";
    case 'c': return "char";
    case 's': return "short";
    case 'i': return "int";
    case 'l': return "long";
    case 'f': return "float";
    case 'd': return "double";
    case 'D': return "long double";
    case 'L': return "long long";
    case 'e': return "...";
    case 'G': return "T";
    case 'w': return "wchar_t";
    default: return "";
  }
}

class Printer {
 public:
  explicit Printer(TextSink& out) : out_(out) {}

  // False when the text did not fit or the tree was too deep to print.
  bool ok() const { return ok_ && !out_.overflow(); }

  void entity(const EntityNode* e) {
    if (!enter()) return;
    switch (e->kind) {
      case kConstructor:
      case kDestructor:
        klass(e->cls, true);
        out_.put(e->kind == kConstructor ? "::" : "::~");
        klass(e->cls, false);
        arg_list(e->args);
        quals_after(e->quals);
        break;
      case kOperator:
      case kConversion:
        member_prefix(e);
        out_.put("operator ");
        if (e->kind == kConversion)
          type(e->conv);
        else
          out_.put(e->name);
        arg_list(e->args);
        if (e->cls) quals_after(e->quals);
        break;
      default:  // plain names, static constructors and destructors
        member_prefix(e);
        out_.put(e->name);
        if (e->args) {
          arg_list(e->args);
          if (e->cls) quals_after(e->quals);
        }
        break;
    }
    leave();
  }

 private:
  bool enter() {
    if (++depth_ > kMaxPrintDepth || !ok()) {
      ok_ = false;
      --depth_;
      return false;
    }
    return true;
  }
  void leave() { --depth_; }

  void member_prefix(const EntityNode* e) {
    if (!e->cls) return;
    if (e->quals & kStatic) out_.put("static ");
    klass(e->cls, true);
    out_.put("::");
  }

  void quals_before(uint8_t q) {
    if (q & kConst) out_.put("const ");
    if (q & kSigned) out_.put("signed ");
    if (q & kUnsigned) out_.put("unsigned ");
    if (q & kVolatile) out_.put("volatile ");
  }
  void quals_after(uint8_t q) {
    if (q & kConst) out_.put(" const");
    if (q & kVolatile) out_.put(" volatile");
  }

  void klass(const ClassNode* c, bool with_outer) {
    if (!c || !enter()) return;
    if (with_outer && c->outer) {
      klass(c->outer, true);
      out_.put("::");
    }
    out_.put(c->name);
    if (c->targs) list(c->targs, "<", ">", "<?>");
    leave();
  }

  void type(const TypeNode* t) {
    if (!t || !enter()) return;
    switch (t->kind) {
      case kBuiltin:
        quals_before(t->quals);
        out_.put(builtin_spelling(t->code));
        break;
      case kClassType:
        quals_before(t->quals);
        klass(t->cls, true);
        break;
      case kFunctionType: {
        const FunctionNode* f = t->function;
        type(f->ret);
        out_.put(" (");
        if (f->cls) {
          klass(f->cls, true);
          out_.put("::");
        }
        type(f->decl);
        out_.put(")");
        arg_list(f->args);
        quals_after(t->quals);
        break;
      }
      case kDeclarator:
        // The first declarator read is printed last: P R i is int&*.
        type(t->inner);
        out_.put(t->declarator == kPointer ? "*" : t->declarator == kReference ? "&" : "[");
        if (t->declarator == kArray) {
          out_.put(t->text ? t->text : "");
          out_.put("]");
        }
        quals_after(t->quals);
        break;
      case kPointerToMember:
        type(t->member->type);
        out_.put(" ");
        klass(t->member->cls, true);
        out_.put("::");
        break;
      case kLiteral:
        out_.put(t->text ? t->text : "0");
        break;
      case kAddress:
        out_.put("&");
        entity(t->entity);
        break;
      default:  // repeats are replaced by expand_list before printing
        break;
    }
    leave();
  }

  void arg_list(const TypeNode* args) { list(args, "(", ")", "(?)"); }

  void list(const TypeNode* first, const char* open, const char* close, const char* missing) {
    if (!first) {
      out_.put(missing);
      return;
    }
    Arena& a = arena();
    size_t mark = a.mark();
    size_t n = 0;
    const TypeNode** entries = expand_list(first, n);
    if (!entries) {
      ok_ = false;
      return;
    }
    out_.put(open);
    for (size_t i = 0; i < n && ok(); ++i) {
      if (i) out_.put(", ");
      type(entries[i]);
    }
    out_.put(close);
    // The scratch array lives only while its list is printed.
    a.release_to(mark);
  }

  // Walks the list through next; a back-reference or repeat whose index is
  // not among the entries expanded so far ends the walk.
  static const TypeNode** expand_list(const TypeNode* first, size_t& n) {
    Arena& a = arena();
    auto** entries = a.array<const TypeNode*>(kMaxListEntries);
    if (!entries) return nullptr;
    n = 0;
    for (const TypeNode* t = first; t && n < kMaxListEntries; t = t->next) {
      if (t->kind == kBackReference || t->kind == kRepeat) {
        if (t->index < 1 || static_cast<size_t>(t->index) > n) break;
        const TypeNode* again = entries[t->index - 1];
        long times = t->kind == kRepeat ? t->count : 1;
        for (long i = 0; i < times && n < kMaxListEntries; ++i) entries[n++] = again;
      } else {
        entries[n++] = t;
      }
    }
    // Give back the part of the block that the list did not need.
    a.shrink_last(entries, n * sizeof(const TypeNode*));
    return entries;
  }

  TextSink& out_;
  bool ok_ = true;
  int depth_ = 0;
};

}  // namespace

int demangle_into(const char* name, char* out, size_t size) {
  if (!name || !out || size == 0) return kNotThisScheme;
  if (std::strncmp(name, "__0", 3) != 0) return kNotThisScheme;
  if (parse_mangled(name) != 0) return kNotThisScheme;
  TextSink sink(out, size);
  Printer printer(sink);
  if (const EntityNode* e = root()) printer.entity(e);
  if (sink.overflow()) return kTooSmall;
  // A tree too deep to print is refused like a name that does not parse.
  return printer.ok() ? kPrinted : kNotThisScheme;
}

}  // namespace demangler::crema

extern "C" const char* crema_demangle(const char* name, char* out) {
  if (!name || !out || !*name) return name;
  int r = demangler::crema::demangle_into(name, out, DEMANGLE_BUFFER_SIZE);
  return r == demangler::crema::kPrinted ? out : name;
}
