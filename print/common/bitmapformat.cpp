// Bitmap-format helpers shared by the bitmap filters' glyph reader.
#include "print/common/bitmapformat.h"

namespace pfont {

namespace {

// Bit i moves to bit 7 - i: 0x06 has bits 1 and 2 set, so the result collects 0x40 and 0x20 and is
// 0x60.
constexpr unsigned char reversed(unsigned char b) {
  unsigned char r = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & (1u << i)) r = static_cast<unsigned char>(r | (0x80u >> i));
  }
  return r;
}

// Filled during compilation, so inverting a buffer costs one lookup per byte.
struct ReverseTable {
  unsigned char entry[256];
  constexpr ReverseTable() : entry() {
    for (int i = 0; i < 256; ++i) entry[i] = reversed(static_cast<unsigned char>(i));
  }
};

constexpr ReverseTable _reverse_byte;
static_assert(_reverse_byte.entry[0x01] == 0x80 && _reverse_byte.entry[0xF0] == 0x0F);

}  // namespace

void BitOrderInvert(unsigned char* buf, int n) {
  for (int i = 0; i < n; ++i) buf[i] = _reverse_byte.entry[buf[i]];
}

void TwoByteSwap(unsigned char* buf, int n) {
  // The bound i + 1 < n leaves the last byte of an odd n in place.
  for (int i = 0; i + 1 < n; i += 2) {
    const unsigned char t = buf[i];
    buf[i] = buf[i + 1];
    buf[i + 1] = t;
  }
}

void FourByteSwap(unsigned char* buf, int n) {
  // One to three bytes after the last whole group stay as they are.
  for (int i = 0; i + 3 < n; i += 4) {
    unsigned char t = buf[i];
    buf[i] = buf[i + 3];
    buf[i + 3] = t;
    t = buf[i + 1];
    buf[i + 1] = buf[i + 2];
    buf[i + 2] = t;
  }
}

int PaddedRowBytes(int width, int pad) {
  // Rounds up to whole units: 17 dots take 3 bytes at pad 1 but 4 at pads 2 and 4.
  switch (pad) {
    case 1: return (width + 7) / 8;
    case 2: return ((width + 15) / 16) * 2;
    case 4: return ((width + 31) / 32) * 4;
    case 8: return ((width + 63) / 64) * 8;
    default: return 0;
  }
}

}  // namespace pfont
