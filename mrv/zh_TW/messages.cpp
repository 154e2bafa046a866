// The "CM: " message writer of the Traditional Chinese method.
#include "mrv/zh_TW/messages.h"

#include <cstdarg>
#include <cstdio>

namespace mrv_zh {

void cm_message(const char* text) { std::fprintf(stderr, "CM: %s\a\n", text); }

void cm_messagef(const char* format, ...) {
  std::fputs("CM: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputs("\a\n", stderr);
}

void raw_message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace mrv_zh
