// A stand-in for an outside "libdemangle.so.1" built on libstdc++'s
// abi::__cxa_demangle, for the names g++ makes.
#include <cxxabi.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" int cplus_demangle(const char* name, char* out, size_t size) {
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || !text) return -3;
  size_t len = std::strlen(text);
  int r = -1;
  if (len < size) {
    std::memcpy(out, text, len + 1);
    r = 0;
  }
  std::free(text);
  return r;
}
