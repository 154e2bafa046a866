// The dense process code: code points up to U+FFFF as they are, the few
// supplementary ranges the UTF-8 locales support packed into 0x10000 to
// 0x1B3FF. Row tables give, per 256-code row, the first value of the row
// in the other form, or -1.
#ifndef LOCALE_METHODS_DENSE_CODE_H
#define LOCALE_METHODS_DENSE_CODE_H

#include <cstdint>

namespace kit::locale {

inline constexpr int32_t kMaxUnicode = 0x10FFFF;
inline constexpr int32_t kMaxDense = 0x1B3FF;

// One pointer per plane 0 to 16, each to 256 row starts.
extern const int32_t *const displacement[17];
extern const int32_t *const r_displacement[17];

// -1 when the value has no counterpart (negative values included).
int32_t dense_from_ucs(int32_t ucs);
// Inline: wcstombs maps every supplementary character through it.
inline int32_t ucs_from_dense(int32_t dense) {
  if (dense < 0 || dense > kMaxDense) return -1;
  const int32_t start = r_displacement[dense >> 16][(dense >> 8) & 0xFF];
  return start < 0 ? -1 : start + (dense & 0xFF);
}

}  // namespace kit::locale

#endif
