// Glyph lookup in TrueType 'cmap' subtables (formats 0, 2, 4 and 6), and the
// 65536-entry glyph array indexed by Unicode value that the converters
// build from a font's Microsoft subtable: directly for a Unicode subtable,
// through a translation table for one in an Asian code set.
//
// Subtables are given as views from their first byte to the end of the
// 'cmap' table; a read past that end gives glyph 0.
#ifndef TESSEL_TRUETYPE_CMAP_H
#define TESSEL_TRUETYPE_CMAP_H

#include <memory>

#include "tessel/truetype/byteview.h"

namespace tessel {

class XlatManager;

// 65536 glyph ids indexed by Unicode value; glyph 0 means "no glyph".
using GlyphArray = std::unique_ptr<unsigned short[]>;
constexpr unsigned kGlyphArraySize = 65536;

unsigned short getGlyph(ByteView subtable, unsigned short code);
unsigned short getGlyph0_(ByteView subtable, unsigned short code);
unsigned short getGlyph2_(ByteView subtable, unsigned short code);
unsigned short getGlyph4_(ByteView subtable, unsigned short code);
unsigned short getGlyph6_(ByteView subtable, unsigned short code);

// The index of the first of n big-endian values that is >= code, or 0xFFFF
// when there is none or n is 0 or 0xFFFF.
unsigned short GEbinsearch(ByteView values, unsigned short n, unsigned short code);

// True when the subtable's fixed parts (header, arrays) lie in the view.
bool isUsableSubtable(ByteView subtable);

// Glyph array of a Unicode subtable; null when memory is short.
GlyphArray Unroll(ByteView subtable);
// Glyph array of a subtable whose codes are in the encoding id; null when
// there is no manager, no table from that encoding to Unicode, or memory.
GlyphArray UnrollAndConvert(XlatManager* manager, ByteView subtable, int encoding);
// Glyph array of the font from its 'cmap' table, by the first Microsoft
// subtable of encodings 1 to 6; null when none is usable.
GlyphArray getGlyphIndexArray(ByteView cmap, XlatManager* manager);

}  // namespace tessel

#endif
