// Reporting of failed internal checks (see check.h).
#include "tessel/foundation/check.h"

#include <cstdio>
#include <cstdlib>

namespace tessel {

void checkFailed(const char* text, const char* where, int line) {
  std::fprintf(stderr, "libtessel: assertion failed: %s (%s:%d)\n", text, where, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace tessel
