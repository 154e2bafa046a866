// Bitmap-format helpers for glyph data: bit reversal, 2- and 4-byte swaps and
// the length of a padded row.
#ifndef PRINT_COMMON_BITMAPFORMAT_H
#define PRINT_COMMON_BITMAPFORMAT_H

namespace pfont {

void BitOrderInvert(unsigned char* buf, int n);
void TwoByteSwap(unsigned char* buf, int n);
void FourByteSwap(unsigned char* buf, int n);

// Bytes of one row of width dots padded to pad bytes (1, 2, 4 or 8), or 0.
int PaddedRowBytes(int width, int pad);

}  // namespace pfont

#endif
