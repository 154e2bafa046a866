// TrueType to Type 42: writes a PostScript Type 42 font program for a loaded
// TrueTypeFont: a 256-entry Encoding built through a translation table, the
// font's tables as hexadecimal strings in /sfnts, and /CharStrings from the
// 'post' glyph names. The /sfnts writer is shared with the CID converter.
#ifndef TESSEL_TT2PS_TYPE42_H
#define TESSEL_TT2PS_TYPE42_H

#include <cstdio>
#include <string>

#include "tessel/truetype/truetype.h"

namespace tessel {

class XlatManager;

// Codes: 0 no translation table from the encoding to Unicode; 1 essential
// tables missing (or unitsPerEm 0); 2 no usable 'cmap' subtable; 3 a table
// other than 'glyf' too big for one PostScript string.
struct TT2T42Error {
  int code;
};

// Writes the font program; raises TT2T42Error, or TrueTypeFont::TT_ERROR
// for an unusable 'post' table. A null name takes the font's own.
void TrueType2Type42(TrueTypeFont& font, int encoding, XlatManager* manager, std::FILE* out,
                     int allowBig, const char* name);

// "tt" and the CRC-32 of the whole file in 8 upper-case hexadecimal digits;
// the text lives in a static buffer overwritten by each call.
const char* MakeTempName(TrueTypeFont& font);

// The name of the first entry with the glyph id, else ".notdef".
const char* GetGlyphByNumber(GlyphTable& table, int glyph);

// The PostScript name a glyph is written under: its 'post' name made a
// regular name, or, for a 'post' that carries no names (format 3), a name
// made from the glyph id ("g" and the number; glyph 0 stays ".notdef").
std::string Type42GlyphName(GlyphTable& table, bool postHasNames, int glyph);

}  // namespace tessel

#endif
