/* Four hexadecimal digits as the two bytes of a double-byte code. */
#ifndef XIM_ENGINES_HEX_CODE_H
#define XIM_ENGINES_HEX_CODE_H

#include <cctype>

namespace xim {

// The two bytes the four digits (either case) spell; false for non-digits.
inline bool change_to_dec(const char* digits, int* b1, int* b2) {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    int c = static_cast<unsigned char>(digits[i]);
    if (!std::isxdigit(c)) return false;
    value = value * 16 + (std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  *b1 = value >> 8;
  *b2 = value & 0xFF;
  return true;
}

}  // namespace xim

#endif
