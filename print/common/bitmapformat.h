// Bitmap-format helpers for glyph data: bit reversal, 2- and 4-byte swaps,
// row re-padding, and the decoding of a font-server format word.
#ifndef PRINT_COMMON_BITMAPFORMAT_H
#define PRINT_COMMON_BITMAPFORMAT_H

namespace pfont {

constexpr int kFormatOk = 85;
constexpr int kFormatBadValue = 88;

void BitOrderInvert(unsigned char* buf, int n);
void TwoByteSwap(unsigned char* buf, int n);
void FourByteSwap(unsigned char* buf, int n);

// Bytes of one row of width dots padded to pad bytes (1, 2, 4 or 8), or 0.
int PaddedRowBytes(int width, int pad);

// Copies height rows between paddings; the destination row length times the
// height, or 0 for an unknown padding.
int RepadBitmap(const unsigned char* src, unsigned char* dst, int srcPad, int dstPad,
                int width, int height);

void FontDefaultFormat(int* bit, int* byte, int* glyph, int* scan);

// Decodes the parts of a format word that mask selects (0x1 byte order,
// 0x2 bit order, 0x4 image, 0x8 glyph padding, 0x10 scan unit).
int CheckFSFormat(int format, int mask, int* bit, int* byte, int* scan, int* glyph, int* image);

}  // namespace pfont

#endif
