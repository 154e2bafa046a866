// TrueType2CID: a CIDFontType 2 resource from a TrueType font and a CMap.
// CIDs come from the CMap's cidrange and cidchar mappings; each code goes
// through the translation table to Unicode and each Unicode value through
// the font's Microsoft 'cmap' subtable to a glyph id.
#include "tessel/cid/cidfont.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "tessel/cid/mapping.h"
#include "tessel/foundation/version.h"
#include "tessel/truetype/cmap.h"
#include "tessel/tt2ps/hexwriter.h"
#include "tessel/tt2ps/psescape.h"
#include "tessel/tt2ps/type42.h"

namespace tessel {
namespace {

// Turns a TrueType font and a CMap into one CIDFont resource on a stdio stream. TrueType2CID
// checks the font, inverts the CMap's mappings into CID to Unicode pairs, and looks up each glyph
// to fill a map of two bytes per CID. The text from header goes out first, then the map, then the
// font data. Nothing is written until the map is complete, so earlier failures leave the stream
// untouched, while one in dumpSfnts2 leaves a partial resource.
constexpr std::size_t kMaxCIDMapString = 65535;

// Truncates toward zero: at 2048 units per em, -200 gives -97. unitsPerEm must not be zero.
long scaled(int v, int unitsPerEm) { return long(v) * 1000 / unitsPerEm; }

void progress(int verbose, const char* text) {
  if (verbose) std::fputs(text, stderr);
}

// Reads unitsPerEm at offset 18 of head and the bounding box at 36 to 42. The name is inserted as
// it is, so the caller passes it through psName first.
std::string header(TrueTypeFont& font, const CIDSystemInfoRecord& info, const std::string& name,
                   const ByteView& head, unsigned cidCount) {
  const int unitsPerEm = head.s16(18);
  const std::string registry = psStringText(info.Registry.c_str());
  const std::string ordering = psStringText(info.Ordering.c_str());
  const std::string supplement = std::to_string(info.Supplement);
  std::string s = "%!PS-Adobe-3.0 Resource-CIDFont\n";
  s += "%%DocumentNeededResources: ProcSet (CIDInit)\n%%IncludeResource: ProcSet (CIDInit)\n";
  s += "%%BeginResource: CIDFont (" + name + ")\n";
  s += "%%Title: (" + name + " " + psCommentText(registry.c_str()) + " " +
       psCommentText(ordering.c_str()) + " " + supplement + ")\n";
  s += "%%Version: 1.000\n\n";
  s += "% Converted by Quorvin Font Downloader\n";
  s += std::string("% tessel library version: ") + v_full + " (" + v_date + ", " + v_time + ")\n\n";
  // Both dictionaries begun here stay open past this function; the two end operators at the close
  // of TrueType2CID match them.
  s += "\n/CIDInit /ProcSet findresource begin\n\n20 dict begin\n";
  s += "\n/CIDFontName /" + name + " def\n/CIDFontVersion 1.000 def\n/CIDFontType 2 def\n";
  s += "\n/CIDSystemInfo 3 dict dup begin\n/Registry (" + registry + ") def\n/Ordering (" + ordering +
       ") def\n/Supplement " + supplement + " def\nend def\n";
  s += "\n/FontBBox [ " + std::to_string(scaled(head.s16(36), unitsPerEm)) + " " +
       std::to_string(scaled(head.s16(38), unitsPerEm)) + " " +
       std::to_string(scaled(head.s16(40), unitsPerEm)) + " " +
       std::to_string(scaled(head.s16(42), unitsPerEm)) + " ] def\n";
  s += "/FontMatrix [ 1 0 0 1 0 0 ] def\n";
  const struct {
    const char* key;
    const char* value;
  } info4[] = {{"FamilyName", font.names.family()},
               {"FullName", font.names.fullName()},
               {"Notice", font.names.copyright()},
               {"version", font.names.version()}};
  // The dictionary size precedes its entries, so the names are counted first. With none present,
  // FontInfo is left out.
  int present = 0;
  for (const auto& e : info4) present += e.value != nullptr;
  if (present > 0) {
    s += "\n/FontInfo " + std::to_string(present) + " dict dup begin\n";
    for (const auto& e : info4)
      if (e.value != nullptr) s += std::string("/") + e.key + " (" + psStringText(e.value) + ") def\n";
    s += "end readonly def\n";
  }
  s += "\n/CharStrings 1 dict dup begin\n/.notdef 0 def\nend readonly def\n";
  s += "\n/CIDCount " + std::to_string(cidCount) + " def\n/FontType 42 def\n";
  // GDBytes 2 announces two-byte glyph ids, which must agree with how TrueType2CID fills cidMap.
  s += "/Encoding 256 array def\n0 1 255 {Encoding exch /.notdef put } for\n/GDBytes 2 def\n";
  return s;
}

}  // namespace

const char* TT2CIDErrorText(int code) {
  switch (code) {
    case 1: return "TrueType font is missing some essential tables.\n";
    case 2: return "TrueType font does not have a Postscript name.\n";
    case 3: return "Corrupted CMap file.\n";
    case 4: return "CMap file does not define any usable mapping.\n";
    case 5: return "Could not process TrueType cmap table\n";
    case 6: return "Some of the tables in the TrueType font are too big.\n";
    default: return "";
  }
}

int TrueType2CID(TrueTypeFont& font, CMap& cmap, XlatManager* manager, std::FILE* out,
                 int allowBig, int verbose, const char* cmapPath) {
  try {
    const ByteView head = font.GetTableView(ttTagOf("head"));
    const ByteView cmapTable = font.GetTableView(ttTagOf("cmap"));
    if (head.empty() || cmapTable.empty() || !font.checkT42Tables()) throw TT2CIDError{1};
    // header divides by this value, so zero and negative sizes stop here.
    if (head.s16(18) <= 0 || !head.ok()) throw TT2CIDError{1};
    const char* psName = font.names.psName();
    if (psName == nullptr || *psName == '\0') throw TT2CIDError{2};
    // Glyph data can be split across several strings at glyph boundaries, so glyf is exempt from
    // the limit.
    for (unsigned tag : tags)
      if (tag != ttTagOf("glyf") && font.GetTableSize(tag) > 65534 && !allowBig) throw TT2CIDError{6};

    progress(verbose, "Processing 'cmap' table...\n");
    GlyphArray glyphs = getGlyphIndexArray(cmapTable, manager);
    if (!glyphs) throw TT2CIDError{5};

    progress(verbose, "Processing CMap file...\n");
    CMap merged;
    try {
      merged = cmap.withParents(cmapPath);
    } catch (const CMapError&) {
      throw TT2CIDError{3};
    }
    // header is later given element 0, so an empty list cannot go on.
    if (merged.CIDSystemInfo.empty()) throw TT2CIDError{3};
    std::vector<mapping> unicodeToCid;
    if (ProcessCMapFile(merged, unicodeToCid, manager) == 0) throw TT2CIDError{3};

    progress(verbose, "Creating a CID to Unicode translation...\n");
    std::vector<mapping> cidToUnicode;
    if (InvertAndSort(unicodeToCid, cidToUnicode) == 0) throw TT2CIDError{4};
    unicodeToCid.clear();

    progress(verbose, "Creating a CID to GID translation...\n");
    // Relies on ascending CID order: the last source sizes the map, and a larger one earlier would
    // write past its end. A top CID of 8283 gives 8284 entries, 16568 bytes.
    const unsigned cidCount = cidToUnicode.back().source + 1;  // CIDs are at most 65535
    // Zero filling sends CIDs without a mapping to glyph 0.
    std::vector<unsigned char> cidMap(2 * std::size_t(cidCount), 0);
    for (const mapping& m : cidToUnicode) {
      // Values above 0xFFFF are not looked up and get glyph 0. Ids are stored high byte first:
      // glyph 0x0123 for CID 5 puts 0x01 at offset 10 and 0x23 at 11.
      const unsigned gid = m.target > 0xFFFF ? 0 : glyphs[m.target];
      cidMap[2 * std::size_t(m.source)] = static_cast<unsigned char>(gid >> 8);
      cidMap[2 * std::size_t(m.source) + 1] = static_cast<unsigned char>(gid & 0xFF);
    }
    glyphs.reset();

    progress(verbose, "Writing output...\n");
    const std::string name = tessel::psName(psName);
    const std::string text = header(font, merged.CIDSystemInfo[0], name, head, cidCount);
    std::fwrite(text.data(), 1, text.size(), out);
    // A PostScript string holds at most 65535 bytes, so 32767 CIDs (65534 bytes) fit in one, while
    // 32768 need the array form.
    const bool long_ = cidMap.size() > kMaxCIDMapString;
    std::fputs(long_ ? "/CIDMap [ " : "/CIDMap ", out);
    psWriteHexString(out, cidMap.data(), static_cast<unsigned>(cidMap.size()));
    if (long_) std::fputs("]\n", out);
    std::fputs("def \n", out);
    try {
      font.dumpSfnts2(out, allowBig);
    } catch (const TT2T42Error& e) {
      // Code 3 becomes the size error 6 and other codes become 1, so callers handle a single error
      // type.
      throw TT2CIDError{e.code == 3 ? 6 : 1};
    }
    // defineresource leaves the font on the stack, hence the pop.
    std::fputs("CIDFontName currentdict /CIDFont defineresource pop\nend\nend\n\n%%EndResource\n%%EOF\n",
               out);
    std::fflush(out);
    progress(verbose, "Done!\n");
    return 0;
  } catch (const TT2CIDError& e) {
    // The text appears only when verbose; the rethrow gives the caller the code either way.
    if (verbose) std::fputs(TT2CIDErrorText(e.code), stderr);
    throw;
  }
}

}  // namespace tessel
