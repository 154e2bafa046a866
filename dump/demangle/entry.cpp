// The demangler's entry points for programs that link it: demangle (either
// scheme), cfront_demangle (the cfront scheme alone) and DemangleAndFormat,
// which also describes compiler-made symbols (static constructors, virtual
// tables) in words.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dump/demangle/cfront.h"
#include "dump/demangle/crema.h"
#include "dump/demangle/demangle.h"
#include "dump/demangle/text_sink.h"

namespace demangler {
namespace {

// Builds caller-owned text from a mangled name, or fills a caller's buffer with the demangled
// form. The two buffer entry points return 0 or -1, and a failed attempt leaves the mangled name
// itself in the buffer. DemangleAndFormat tries the grammar scheme, then a worded description,
// then the ordinary cfront text, and passes the first that applies to format_result. The cfront
// records live in a local arena, so decoding and printing must happen in the same call.
constexpr size_t kSpecialTextSize = 512;

char special_text[kSpecialTextSize];

void copy_name(const char* name, char* out) { std::snprintf(out, DEMANGLE_BUFFER_SIZE, "%s", name); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A virtual-table suffix such as file_c or file_cc shows as file.c, file.cc.
void show_source_suffix(const char* vtname, TextSink& out) {
  // The two-letter position is tested first: file_c has its underscore at len - 2, file_cc at len
  // - 3. With no match dot stays at len, which the loop never reaches, so the text is copied
  // unchanged.
  size_t len = std::strlen(vtname);
  size_t dot = len;
  if (len >= 2 && vtname[len - 2] == '_')
    dot = len - 2;
  else if (len >= 3 && vtname[len - 3] == '_')
    dot = len - 3;
  for (size_t i = 0; i < len; ++i) out.put(i == dot ? '.' : vtname[i]);
}

bool has_source_suffix(const char* vtname) {
  size_t len = std::strlen(vtname);
  return (len >= 2 && vtname[len - 2] == '_') || (len >= 3 && vtname[len - 3] == '_');
}

// The descriptive text of a compiler-made symbol, or false when none applies.
bool build_special_text(const dem_record& rec, const char* mangled, TextSink& out) {
  const char* cls = rec.cl && rec.cl->name ? rec.cl->name : "??";
  switch (rec.sc) {
    case 'i':
      out.put("static constructor function for ");
      out.put(rec.f);
      return true;
    case 'd':
      out.put("static destructor function for ");
      out.put(rec.f);
      return true;
    case 'b':
      out.put("pointer to the virtual table vector for ");
      out.put(rec.f);
      return true;
    default:
      break;
  }
  // Suffixes that start with a digit are split at the first "__" after the digits: for class D,
  // 4Base__x_c gives "Base derived from D in x.c". Without "__", 4Base gives "Base derived from
  // D", while 12ab_c counts as a file name and gives "D in 12ab.c".
  if (rec.vtname) {
    FixedText<cfront::kPieceSize> shown;
    show_source_suffix(rec.vtname, shown);
    const char* v = shown.c_str();
    out.put("virtual table for class ");
    if (!is_digit(v[0])) {
      out.put(cls);
      out.put(" in ");
      out.put(v);
      return true;
    }
    const char* p = v;
    while (is_digit(*p)) ++p;
    if (const char* sep = std::strstr(p, "__")) {
      out.put(p, static_cast<size_t>(sep - p));
      out.put(" derived from ");
      out.put(cls);
      out.put(" in ");
      out.put(sep + 2);
    } else if (!has_source_suffix(rec.vtname)) {
      out.put(p);
      out.put(" derived from ");
      out.put(cls);
    } else {
      out.put(cls);
      out.put(" in ");
      out.put(v);
    }
    return true;
  }
  if (rec.cl && std::strncmp(mangled, "__vtbl__", 8) == 0) {
    out.put("virtual table for class ");
    out.put(cls);
    return true;
  }
  return false;
}

// Exactly two %s and no other conversion: the only formats that fit the
// allocation below.
bool two_string_conversions(const char* format) {
  int strings = 0;
  // Stepping by 2 stays inside the string because p[1] is known to be 's' here. A "%%" is refused
  // too.
  for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p + 2, '%')) {
    if (p[1] != 's') return false;
    ++strings;
  }
  return strings == 2;
}

// Returns a malloc'd text the caller frees, or mangled itself when allocation fails, so callers
// compare pointers before freeing.
const char* format_result(const char* mangled, const char* format, const char* text) {
  // The two "%s" drop out (-4) and the terminator comes in (+1). For f__Fv, "%s [%s]" and f(void):
  // 5 + 7 + 7 - 3 = 16, which holds the 15 characters of "f(void) [f__Fv]" and the terminator.
  size_t size = std::strlen(mangled) + std::strlen(format) + std::strlen(text) - 3;
  char* result = static_cast<char*>(std::malloc(size));
  if (!result) return mangled;
  std::snprintf(result, size, format, text, mangled);
  return result;
}

}  // namespace
}  // namespace demangler

using namespace demangler;

extern "C" int cfront_demangle(const char* mangled, char* out) {
  if (!mangled || !out || !*mangled) return -1;
  char arena[DEMANGLE_ARENA_SIZE];
  dem_record rec;
  if (cfront::decode(mangled, &rec, arena, sizeof arena) == 0 &&
      cfront::print_record(&rec, out, DEMANGLE_BUFFER_SIZE) == 0)
    return 0;
  copy_name(mangled, out);
  return -1;
}

extern "C" int demangle(const char* mangled, char* out) {
  if (!mangled || !out || !*mangled) return -1;
  // The prefix settles the scheme: a "__0" name that fails is not retried as cfront.
  if (std::strncmp(mangled, "__0", 3) == 0) {
    if (crema::demangle_into(mangled, out, DEMANGLE_BUFFER_SIZE) == crema::kPrinted) return 0;
    copy_name(mangled, out);
    return -1;
  }
  return cfront_demangle(mangled, out);
}

extern "C" const char* DemangleAndFormat(const char* mangled, const char* format) {
  static char text[DEMANGLE_BUFFER_SIZE];
  if (!mangled || !format || !two_string_conversions(format)) return mangled;
  if (crema::demangle_into(mangled, text, sizeof text) == crema::kPrinted)
    return format_result(mangled, format, text);
  char arena[DEMANGLE_ARENA_SIZE];
  dem_record rec;
  special_text[0] = '\0';
  if (cfront::decode(mangled, &rec, arena, sizeof arena) < 0 || rec.type == cfront::kPlainData) return mangled;
  TextSink special(special_text, sizeof special_text);
  // Must come before print_record, which would otherwise print these symbols as ordinary names. A
  // false return has written nothing.
  if (build_special_text(rec, mangled, special)) {
    // A description longer than its buffer is refused, not cut.
    if (special.overflow()) {
      special.clear();
      return mangled;
    }
    return format_result(mangled, format, special_text);
  }
  if (cfront::print_record(&rec, text, sizeof text) != 0) return mangled;
  return format_result(mangled, format, text);
}
