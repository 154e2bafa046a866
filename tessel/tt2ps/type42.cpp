// TrueType2Type42: the Type 42 font program of a TrueType font, with its
// 256-entry Encoding built through the translation table from the chosen
// encoding to Unicode and the font's Unicode glyph array.
#include "tessel/tt2ps/type42.h"

#include <cinttypes>
#include <string>

#include "tessel/foundation/charstring.h"
#include "tessel/truetype/cmap.h"
#include "tessel/tt2ps/psescape.h"
#include "tessel/xman/xlat.h"

namespace tessel {
namespace {

constexpr std::uint32_t kPostFormat3 = 0x00030000;

// FontBBox values in the 1000-unit space: integer arithmetic, truncated
// toward zero.
long scaled(int v, int unitsPerEm) { return long(v) * 1000 / unitsPerEm; }

}  // namespace

const char* MakeTempName(TrueTypeFont& font) {
  static char name[11];
  std::snprintf(name, sizeof name, "tt%08" PRIX32,
                crc32(font.map, static_cast<unsigned>(font.fileSize)));
  return name;
}

// Works in two parts: the checks and lookups in this body come first, with the text gathered in
// memory, and writing starts only at the fwrite. A TT2T42Error thrown here therefore leaves out
// untouched. The stream stays open for the caller to close.
void TrueType2Type42(TrueTypeFont& font, int encoding, XlatManager* manager, std::FILE* out,
                     int allowBig, const char* name) {
  const ByteView head = font.GetTableView(ttTagOf("head"));
  const ByteView post = font.GetTableView(ttTagOf("post"));
  // The nine sfnts tables must all be there, and unitsPerEm must scale.
  if (!font.checkMinTables() || post.empty() || head.empty() || !font.checkT42Tables())
    throw TT2T42Error{1};
  // unitsPerEm is read as signed, so 32768 and above turn negative and are refused along with zero
  // before scaled divides by it.
  const int unitsPerEm = head.s16(18);
  const int xMin = head.s16(36), yMin = head.s16(38), xMax = head.s16(40), yMax = head.s16(42);
  if (!head.ok() || unitsPerEm <= 0) throw TT2T42Error{1};
  // A table too big for one string is refused before anything is written.
  for (unsigned tag : tags)
    if (tag != ttTagOf("glyf") && font.GetTableSize(tag) > 65534 && !allowBig) throw TT2T42Error{3};

  if (manager == nullptr) throw TT2T42Error{0};
  unsigned char* table = manager->loadTable(encoding, kEncUnicode);
  if (table == nullptr) throw TT2T42Error{0};
  unsigned enc[256];
  for (unsigned i = 0; i < 256; ++i) {
    const int u = xlat(table, i);
    // A code without a translation becomes U+0000 and is looked up like the others.
    enc[i] = u < 0 ? 0 : unsigned(u);
  }
  // Released before the 'cmap' step, whose throw would leave the table held.
  XlatManager::releaseTable(table);

  const ByteView cmap = font.GetTableView(ttTagOf("cmap"));
  GlyphArray glyphs = cmap.empty() ? nullptr : getGlyphIndexArray(cmap, manager);
  if (!glyphs) throw TT2T42Error{2};

  const std::uint32_t version = head.u32(0), revision = head.u32(4);
  // Both are 16.16 numbers, written as the signed high half and the low half as a whole number:
  // 0x00018000 becomes 1.32768.
  std::string text = "%!PS-TrueTypeFont-" + std::to_string(std::int16_t(version >> 16)) + "." +
                     std::to_string(version & 0xFFFF) + "-" +
                     std::to_string(std::int16_t(revision >> 16)) + "." +
                     std::to_string(revision & 0xFFFF) + "\n";
  const std::uint32_t minMem = post.u32(16), maxMem = post.u32(20);
  if (minMem != 0 && maxMem != 0)
    text += "%%VMUsage: " + std::to_string(minMem) + " " + std::to_string(maxMem) + "\n";
  text += "%- Generated from a TrueType font file: '" + psCommentText(font.path) + "'\n";
  text += "11 dict begin\n";
  const char* fontName = name != nullptr ? name : font.names.psName();
  // Covers an empty name from the caller as well as a font that has no name of its own.
  if (fontName == nullptr || *fontName == '\0') fontName = MakeTempName(font);
  text += "/FontName /" + psName(fontName) + " def\n";
  text += "/PaintType 0 def\n/FontMatrix [1 0 0 1 0 0] def\n";
  text += "/FontBBox [" + std::to_string(scaled(xMin, unitsPerEm)) + " " +
          std::to_string(scaled(yMin, unitsPerEm)) + " " + std::to_string(scaled(xMax, unitsPerEm)) +
          " " + std::to_string(scaled(yMax, unitsPerEm)) + "] def\n";
  text += "/FontType 42 def\n/Encoding 256 array\n";

  GlyphTable names(post);
  const bool postHasNames = post.u32(0) != kPostFormat3;
  // For code 65 in Unicode, enc[65] is 0x41, the glyph array gives its glyph id, and that glyph's
  // name goes into slot 65. The mask keeps the index to 16 bits.
  for (unsigned i = 0; i < 256; ++i)
    text += "dup " + std::to_string(i) + " /" +
            Type42GlyphName(names, postHasNames, glyphs[enc[i] & 0xFFFF]) + " put\n";
  text += "readonly def\n";
  std::fwrite(text.data(), 1, text.size(), out);
  glyphs.reset();

  font.dumpSfnts2(out, allowBig);
  font.dumpCharStrings2(out);
  // FontName is looked up while the dictionary opened by 11 dict begin is still current, then that
  // dictionary goes to definefont; this must follow both dumps, which add to it.
  std::fputs("FontName currentdict end definefont pop\n", out);
}

}  // namespace tessel
