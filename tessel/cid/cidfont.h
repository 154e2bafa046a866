// TrueType to CID-keyed font: a CIDFontType 2 resource whose glyphs are the
// TrueType glyphs, reached from CIDs through a CIDMap built from a CMap's
// mappings, a translation table to Unicode and the font's Unicode cmap.
#ifndef TESSEL_CID_CIDFONT_H
#define TESSEL_CID_CIDFONT_H

#include <cstdio>

#include "tessel/cid/cmap.h"
#include "tessel/truetype/truetype.h"

namespace tessel {

class XlatManager;

// Codes: 1 'head', 'cmap' or another sfnts table missing, or unitsPerEm 0;
// 2 no PostScript name; 3 the CMap gives no mapping (unknown encoding, no
// translation table, no mappings, no CIDSystemInfo, a used CMap missing);
// 4 no CID remains; 5 no usable 'cmap' subtable; 6 a table other than
// 'glyf' too big for one string.
struct TT2CIDError {
  int code;
};

// The verbose text of a code.
const char* TT2CIDErrorText(int code);

// Writes the resource and returns 0; raises TT2CIDError. A CMap that uses
// another (usecmap) is merged with it, found beside the CMap's file or in
// the directories of cmapPath (colon-separated; null or empty: none).
// verbose writes progress to stderr.
int TrueType2CID(TrueTypeFont& font, CMap& cmap, XlatManager* manager, std::FILE* out,
                 int allowBig, int verbose, const char* cmapPath = nullptr);

}  // namespace tessel

#endif
