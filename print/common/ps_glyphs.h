// PostScript pieces shared by the bitmap filters: the prolog of the EUC
// filter's documents and the hex image mask of a glyph bitmap.
#ifndef PRINT_COMMON_PS_GLYPHS_H
#define PRINT_COMMON_PS_GLYPHS_H

#include <cstddef>

#include "print/common/sink.h"

namespace pfont {

// The prolog lines up to "%%EndProlog", each ending in a newline.
void write_bitmap_prolog(Sink& out);

// `bytes` of a glyph bitmap as hex digits, each byte inverted: a set bit
// of the font is ink, and imagemask paints the clear ones.
void write_glyph_hex(Sink& out, const unsigned char* bitmap, size_t bytes);

}  // namespace pfont

#endif
