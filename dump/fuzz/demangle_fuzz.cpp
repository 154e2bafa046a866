// libFuzzer target over both demanglers: arbitrary bytes as a symbol name
// through every entry point of the library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dump/demangle/demangle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  const char* n = name.c_str();
  static char out[DEMANGLE_BUFFER_SIZE];
  static char arena[DEMANGLE_ARENA_SIZE];
  crema_demangle(n, out);
  dem_record rec;
  if (dem(n, &rec, arena) == 0) {
    dem_print(&rec, out);
    dem_explain(rec.type);
  }
  demangle(n, out);
  vorg_demangle(n);
  const char* formatted = DemangleAndFormat(n, "%s [%s]");
  if (formatted != n) std::free(const_cast<char*>(formatted));
  return 0;
}
