// Display widths of wide characters. Codes up to U+FFFF go through the
// 2-bit table `ucode`, generated at build time from Unicode's
// EastAsianWidth and UnicodeData files; codes above follow fixed ranges.
// One function serves both forms, so dense values are measured by range.
#include <cstdint>

#include "locale/methods/methods.h"
#include "locale/methods/variant.h"

#ifndef KIT_UCODE_BLOB
#error "KIT_UCODE_BLOB must name the generated width table"
#endif

// The generated table, 16384 bytes: code c in bits 2*(c%4) of byte c/4.
extern "C" const unsigned char kit_ucode[] __attribute__((visibility("hidden")));
extern "C" const unsigned char kit_ucode_end[] __attribute__((visibility("hidden")));
__asm__(".section .rodata\n"
        ".balign 16\n"
        ".globl kit_ucode\n.hidden kit_ucode\n"
        "kit_ucode:\n"
        ".incbin \"" KIT_UCODE_BLOB "\"\n"
        ".globl kit_ucode_end\n.hidden kit_ucode_end\n"
        "kit_ucode_end:\n"
        ".previous\n");

namespace {

constexpr int width_tbl[4] = {0, 1, 2, -1};

#if KIT_METHODS_VARIANT == KIT_METHODS_KOREAN
constexpr int kPrivateUseWidth = 2;
#else
constexpr int kPrivateUseWidth = 1;
#endif

int width_of(int32_t wc) {
  if (wc < 0) return -1;
  if (wc == 0) return 0;
  if (wc <= 0xFFFF) {
    const unsigned entry = kit_ucode[wc >> 2] >> (2 * (wc & 3)) & 3;
    return width_tbl[entry];
  }
  if (wc <= 0x1FFFF) return 1;
  if (wc <= 0x2FFFF) return 2;
  if (wc >= 0xE0000 && wc <= 0xEFFFF) return -1;
  if ((wc >= 0xE00000 && wc <= 0xFFFFFF) || (wc >= 0x60000000 && wc <= 0x7FFFFFFF)) return kPrivateUseWidth;
  return -1;
}

}  // namespace

KIT_EXPORT int __wcwidth_dense_utf8(const lc_cmap *, wchar_t wc) { return width_of(wc); }

KIT_EXPORT int __wcswidth_dense_utf8(const lc_cmap *, const wchar_t *pwcs, size_t n) {
  if (pwcs == nullptr) return 0;
  int total = 0;
  for (size_t i = 0; i < n && pwcs[i] != 0; ++i) {
    const int w = width_of(pwcs[i]);
    if (w < 0) return -1;
    total += w;
  }
  return total;
}
