// Formatted writing into a sink.
#include "print/common/sink.h"

#include <cstring>
#include <vector>

namespace pfont {

// Reduces strings and formatted text to write(), the one operation a concrete sink supplies;
// terminating zeros are not passed on.
void Sink::puts(const char* text) { write(text, std::strlen(text)); }

void Sink::printf(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  // The first vsnprintf consumes args, so formatting a second time needs this copy.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  // n excludes the terminator: 255 characters fit, 256 take the vector.
  if (static_cast<size_t>(n) < sizeof small) {
    write(small, static_cast<size_t>(n));
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    write(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

}  // namespace pfont
