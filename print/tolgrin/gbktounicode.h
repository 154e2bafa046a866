// GBK (code page 936) to Unicode, with private-use values for the codes
// without a standard character; generated at build time.
#ifndef PRINT_TOLGRIN_GBKTOUNICODE_H
#define PRINT_TOLGRIN_GBKTOUNICODE_H

#include <cstdint>

namespace tolgrin {

// Indexed by (lead - 0x81) * 191 + (trail - 0x40), lead 0x81-0xFE, trail 0x40-0xFE.
extern const uint16_t gbktounicode[126 * 191];

// The Unicode value of a two-byte code lead << 8 | trail, or 0.
inline uint32_t GbktoUnicode(uint32_t code) {
  const uint32_t lead = (code >> 8) & 0xFF, trail = code & 0xFF;
  if (lead < 0x81 || lead == 0xFF || trail < 0x40 || trail == 0xFF) return 0;
  return gbktounicode[(lead - 0x81) * 191 + (trail - 0x40)];
}

}  // namespace tolgrin

#endif
