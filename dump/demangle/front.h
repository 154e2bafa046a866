// The demangling front's built-in function, with the contract of an outside
// library's cplus_demangle: 0 text in out, -1 out too small, -3 not mangled.
#ifndef DUMP_DEMANGLE_FRONT_H
#define DUMP_DEMANGLE_FRONT_H

#include <cstddef>

namespace demangler {

int builtin_demangle(const char* name, char* out, size_t size);

// The front gives up growing its buffer past this size: the name comes back.
constexpr size_t kFrontBufferCap = 1 << 20;
constexpr size_t kFrontBufferStep = 8192;

}  // namespace demangler

#endif
