// Bitmap-format helpers shared by the bitmap filters' glyph reader.
#include "print/common/bitmapformat.h"

#include <cstring>

namespace pfont {

namespace {

constexpr unsigned char reversed(unsigned char b) {
  unsigned char r = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & (1u << i)) r = static_cast<unsigned char>(r | (0x80u >> i));
  }
  return r;
}

struct ReverseTable {
  unsigned char entry[256];
  constexpr ReverseTable() : entry() {
    for (int i = 0; i < 256; ++i) entry[i] = reversed(static_cast<unsigned char>(i));
  }
};

constexpr ReverseTable _reverse_byte;
static_assert(_reverse_byte.entry[0x01] == 0x80 && _reverse_byte.entry[0xF0] == 0x0F);

// A two-bit unit field of a format word: 0, 1 or 2 for 1, 2 or 4 bytes.
bool unitOf(int field, int* bytes) {
  if (field > 2) return false;
  *bytes = 1 << field;
  return true;
}

}  // namespace

void BitOrderInvert(unsigned char* buf, int n) {
  for (int i = 0; i < n; ++i) buf[i] = _reverse_byte.entry[buf[i]];
}

void TwoByteSwap(unsigned char* buf, int n) {
  for (int i = 0; i + 1 < n; i += 2) {
    const unsigned char t = buf[i];
    buf[i] = buf[i + 1];
    buf[i + 1] = t;
  }
}

void FourByteSwap(unsigned char* buf, int n) {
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
  switch (pad) {
    case 1: return (width + 7) / 8;
    case 2: return ((width + 15) / 16) * 2;
    case 4: return ((width + 31) / 32) * 4;
    case 8: return ((width + 63) / 64) * 8;
    default: return 0;
  }
}

int RepadBitmap(const unsigned char* src, unsigned char* dst, int srcPad, int dstPad,
                int width, int height) {
  const int srcRow = PaddedRowBytes(width, srcPad);
  const int dstRow = PaddedRowBytes(width, dstPad);
  if (srcRow == 0 || dstRow == 0) return 0;
  const int copied = srcRow < dstRow ? srcRow : dstRow;
  for (int row = 0; row < height; ++row) {
    std::memcpy(dst, src, copied);
    std::memset(dst + copied, 0, dstRow - copied);
    src += srcRow;
    dst += dstRow;
  }
  return dstRow * height;
}

void FontDefaultFormat(int* bit, int* byte, int* glyph, int* scan) {
  *bit = 1;
  *byte = 1;
  *glyph = 4;
  *scan = 1;
}

int CheckFSFormat(int format, int mask, int* bit, int* byte, int* scan, int* glyph, int* image) {
  if (mask & 0x2) *bit = (format & 0x2) ? 1 : 0;
  if (mask & 0x1) *byte = (format & 0x1) ? 1 : 0;
  if ((mask & 0x10) && !unitOf((format >> 12) & 0x3, scan)) return kFormatBadValue;
  if ((mask & 0x8) && !unitOf((format >> 8) & 0x3, glyph)) return kFormatBadValue;
  if (mask & 0x4) {
    *image = format & 0xC;
    return (*image == 0 || *image == 4 || *image == 8) ? kFormatOk : kFormatBadValue;
  }
  return kFormatOk;
}

}  // namespace pfont
