// A stand-in for an outside "libdemangle.so.1" whose answers a test scripts:
// it answers "too small" SCRIPTED_DEMANGLE_TOO_SMALL times per name, logs
// every buffer size it is given to SCRIPTED_DEMANGLE_LOG, and then writes a
// text made with its own yylex and demangle, so a test sees which
// definitions its calls reached.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int yylex(void) { return 4242; }
extern "C" int demangle(const char*, char*) { return 77; }

extern "C" int cplus_demangle(const char* name, char* out, size_t size) {
  static int answered = 0;
  if (const char* log = std::getenv("SCRIPTED_DEMANGLE_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%zu\n", size);
      std::fclose(f);
    }
  }
  if (std::strcmp(name, "main") == 0 || std::strcmp(name, "_start") == 0) return -3;
  const char* limit = std::getenv("SCRIPTED_DEMANGLE_TOO_SMALL");
  if (answered < (limit ? std::atoi(limit) : 0)) {
    ++answered;
    return -1;
  }
  answered = 0;
  char scratch[8];
  std::snprintf(out, size, "scripted:%s:%d:%d", name, yylex(), demangle(name, scratch));
  return 0;
}
