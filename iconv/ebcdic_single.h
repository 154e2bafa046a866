// The single-byte side shared by the modules that read a mainframe kanji code
// set (JEF, JIPS, IBM): the two shift bytes that switch between single- and
// double-byte text, and one EBCDIC byte, already through an etoa table of
// "iconv/ebcdic_tables.h", written as EUC-JP or as Shift-JIS.
#ifndef ICONV_EBCDIC_SINGLE_H
#define ICONV_EBCDIC_SINGLE_H

#include <cstdint>

#include "iconv/ebcdic_tables.h"
#include "iconv/icv_frame.h"

namespace ebcdic {

// True when b0 is one of the shift bytes; s then holds the mode switch, which
// consumes the byte and writes nothing.
inline bool take_shift(unsigned b0, unsigned to_double, unsigned to_single, icv::Step& s) {
  if (b0 != to_double && b0 != to_single) return false;
  s = icv::Step::took(1, b0 == to_double ? icv::kDoubleByte : icv::kSingleByte);
  return true;
}

// The etoa entry a as EUC-JP: ASCII and C1 as they are, half-width katakana
// behind SS2, everything else (kNo included) as '?'.
inline void put_single_euc(std::uint16_t a, icv::CharOut& out) {
  using icv::in_range;
  if (a < 0x80 || in_range(a, 0x80, 0x8D) || in_range(a, 0x90, 0x9F)) {
    out.put(a);
  } else if (in_range(a, 0xA1, 0xDF)) {
    out.put(0x8E);
    out.put(a);
  } else {
    out.put('?');
  }
}

// The etoa entry as Shift-JIS: ASCII and half-width katakana as they are,
// C1 and bytes without a counterpart as '?'.
inline void put_single_pck(std::uint16_t entry, icv::CharOut& out) {
  const unsigned a = entry & 0xFF;
  const bool none = entry == kNo;
  out.put(!none && (a < 0x80 || icv::in_range(a, 0xA1, 0xDF)) ? a : '?');
}

}  // namespace ebcdic

#endif
