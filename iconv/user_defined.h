// User-defined characters: the mainframe code sets number them n = 0, 1, ...
// through their private rows; EUC-JP holds 940 of them in the rows 0xF5 to
// 0xFE of JIS X 0208 and 940 more in the same rows of JIS X 0212, Shift-JIS
// holds 1880 behind the leads 0xF0 to 0xF9.
#ifndef ICONV_USER_DEFINED_H
#define ICONV_USER_DEFINED_H

#include "iconv/icv_frame.h"

namespace udc {

constexpr unsigned kPerPlane = 940;
constexpr unsigned kTotal = 1880;

// Writes user-defined character n in EUC-JP; 0xA2AE when EUC-JP has no room.
inline void put_euc(icv::CharOut& out, unsigned n) {
  if (n >= kTotal) {
    out.put16(0xA2AE);
    return;
  }
  if (n >= kPerPlane) {
    out.put(0x8F);
    n -= kPerPlane;
  }
  out.put(n / 94 + 0xF5);
  out.put(n % 94 + 0xA1);
}

// User-defined character n in Shift-JIS; 0x81AC when out of room.
constexpr unsigned sjis_code(unsigned n) {
  if (n >= kTotal) return 0x81AC;
  unsigned trail = n % 188 + 0x40;
  if (trail > 0x7E) ++trail;  // Shift-JIS trails skip 0x7F
  return (n / 188 + 0xF0) << 8 | trail;
}

inline void put_sjis(icv::CharOut& out, unsigned n) { out.put16(sjis_code(n)); }

}  // namespace udc

#endif
