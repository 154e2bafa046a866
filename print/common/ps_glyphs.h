// PostScript pieces shared by the bitmap filters: the prolog of the EUC
// filter's documents, the hex image mask of a glyph bitmap and the text of
// show strings.
#ifndef PRINT_COMMON_PS_GLYPHS_H
#define PRINT_COMMON_PS_GLYPHS_H

#include <cstddef>
#include <cstdio>

#include "print/common/byte_input.h"
#include "print/common/sink.h"

namespace pfont {

// The prolog lines up to "%%EndProlog", each ending in a newline.
void write_bitmap_prolog(Sink& out);

// `bytes` of a glyph bitmap as hex digits, each byte inverted: a set bit
// of the font is ink, and imagemask paints the clear ones.
void write_glyph_hex(Sink& out, const unsigned char* bitmap, size_t bytes);

// One byte of text inside an open PostScript string, `*column` advanced:
// the string's delimiters and the backslash escaped, a tab spaced out to
// the next multiple of 8, other control bytes as octal escapes (a raw 0x04
// would end the job on a serial printer).
void put_show_text(Sink& out, unsigned c, int* column);

// A document that starts with "%!" is PostScript already and goes to the
// printer as it is: copies it from `in` (the rest from `file`) and returns
// true. Otherwise the two bytes read are pushed back and it returns false.
bool copy_postscript_document(ByteInput& in, std::FILE* file, Sink& out);

}  // namespace pfont

#endif
