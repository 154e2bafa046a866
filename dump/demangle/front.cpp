// The demangling front vorg_demangle: the text a listing shows for a symbol
// name.  It prefers the cplus_demangle of an installed "libdemangle.so.1"
// and otherwise uses the two demanglers of this library, growing its own
// output buffer for as long as the function in use answers "too small".
#include <dlfcn.h>

#include <cstdlib>

#include "dump/demangle/cfront.h"
#include "dump/demangle/crema.h"
#include "dump/demangle/demangle.h"
#include "dump/demangle/front.h"

namespace demangler {
namespace {

using DemangleFn = int (*)(const char*, char*, size_t);

// The outside library must resolve its own calls inside itself: the dumper
// exports generic names (yylex, yyparse, demangle) that would otherwise win.
// The sanitizer runtime cannot load libraries that way, so its builds fall
// back to ordinary binding.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUMP_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(DUMP_UNDER_ASAN)
constexpr int kOwnBinding = 0;
#else
constexpr int kOwnBinding = RTLD_DEEPBIND;
#endif

struct Front {
  int loaded = 0;
  DemangleFn demangle_fn = nullptr;
  char* out_buffer = nullptr;
  size_t out_size = 0;
};

Front& front() {
  static Front f;
  return f;
}

DemangleFn find_outside_demangler() {
  void* handle = dlopen("libdemangle.so.1", RTLD_LAZY | kOwnBinding);
  if (!handle) return nullptr;
  // The handle stays open for the life of the process.
  return reinterpret_cast<DemangleFn>(dlsym(handle, "cplus_demangle"));
}

bool allocate(Front& f, size_t size) {
  f.out_buffer = static_cast<char*>(std::malloc(size));
  f.out_size = size;
  return f.out_buffer != nullptr;
}

}  // namespace

int builtin_demangle(const char* name, char* out, size_t size) {
  int r = crema::demangle_into(name, out, size);
  if (r != crema::kNotThisScheme) return r;
  char arena[DEMANGLE_ARENA_SIZE];
  dem_record rec;
  if (cfront::decode(name, &rec, arena, sizeof arena) < 0) return -3;
  // A plain data name without a class (main, _start, _Z...) is not mangled.
  if (rec.type == cfront::kPlainData) return -3;
  return cfront::print_record(&rec, out, size);
}

}  // namespace demangler

extern "C" const char* vorg_demangle(const char* name) {
  using namespace demangler;
  if (!name) return name;
  Front& f = front();
  if (!f.loaded) {
    f.demangle_fn = find_outside_demangler();
    if (!f.demangle_fn) f.demangle_fn = builtin_demangle;
    if (!allocate(f, kFrontBufferStep)) return name;
    f.loaded = 1;
  }
  if (!f.out_buffer && !allocate(f, kFrontBufferStep)) return name;
  int r = f.demangle_fn(name, f.out_buffer, f.out_size);
  while (r == -1) {
    std::free(f.out_buffer);
    f.out_buffer = nullptr;
    if (f.out_size + kFrontBufferStep > kFrontBufferCap) return name;
    if (!allocate(f, f.out_size + kFrontBufferStep)) return name;
    r = f.demangle_fn(name, f.out_buffer, f.out_size);
  }
  return r == 0 ? f.out_buffer : name;
}
