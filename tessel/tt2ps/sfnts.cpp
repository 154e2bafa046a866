// The /sfnts array and /CharStrings dictionary of a Type 42 font: the nine
// tables a PostScript interpreter needs ('cvt ', 'fpgm', 'glyf', 'head',
// 'hhea', 'hmtx', 'loca', 'maxp', 'prep') under a fresh table directory,
// written through HexFormatter2 so that strings end only between tables or
// glyphs.
#include <cstring>
#include <string>

#include "tessel/truetype/truetype.h"
#include "tessel/tt2ps/hexwriter.h"
#include "tessel/tt2ps/psescape.h"
#include "tessel/tt2ps/type42.h"

namespace tessel {
namespace {

constexpr std::uint32_t kPostFormat3 = 0x00030000;

void putU16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
void putU32(unsigned char* p, std::uint32_t v) {
  putU16(p, v >> 16);
  putU16(p + 2, v & 0xFFFF);
}

}  // namespace

void TrueTypeFont::dumpSfnts2(std::FILE* out, int allowBig) {
  constexpr unsigned kTables = sizeof tags / sizeof tags[0];
  // Check every table before the first byte is written.
  for (unsigned tag : tags) {
    if (GetDirEntry(tag) == nullptr) throw TT2T42Error{1};
    if (tag != ttTagOf("glyf") && GetTableSize(tag) > HexFormatter2::kMaxStringData && !allowBig)
      throw TT2T42Error{3};
  }
  std::fputs("/sfnts [<\n", out);
  {
    HexFormatter2 hex(out);
    unsigned char head[12];
    std::memcpy(head, map, 4);
    putU16(head + 4, kTables);
    putU16(head + 6, 128);
    putU16(head + 8, 3);
    putU16(head + 10, 16);
    hex.blockwrite(head, sizeof head);

    std::uint32_t offset = 12 + 16 * kTables;
    for (unsigned tag : tags) {
      const unsigned char* entry = GetDirEntry(tag);
      unsigned char e[16];
      std::memcpy(e, entry, 8);  // tag and checksum
      putU32(e + 8, offset);
      std::memcpy(e + 12, entry + 12, 4);
      hex.blockwrite(e, sizeof e);
      offset += (GetTableSize(tag) + 3) & ~3u;
    }

    static const unsigned char zeros[3] = {0, 0, 0};
    for (unsigned tag : tags) {
      const unsigned char* table = GetTable(tag);
      const unsigned length = GetTableSize(tag);
      if (tag == ttTagOf("glyf")) {
        // Glyph by glyph, so that no glyph straddles two strings. Bytes
        // before the first and after the last glyph 'loca' knows of are
        // part of the table too: leaving them out would shift every later
        // table against the directory.
        if (glyphOffsets[0] > 0) hex.blockwrite(table, glyphOffsets[0]);
        for (int i = 0; i < numGlyphs; ++i)
          hex.blockwrite(table + glyphOffsets[i], long(glyphOffsets[i + 1]) - glyphOffsets[i]);
        const unsigned end = glyphOffsets[numGlyphs];
        if (end < length) hex.blockwrite(table + end, long(length - end));
      } else {
        hex.blockwrite(table, length);
      }
      hex.blockwrite(zeros, (4 - length) & 3);
    }
  }
  std::fputs("00\n>\n] def\n", out);
}

const char* GetGlyphByNumber(GlyphTable& table, int glyph) {
  if (glyph >= 0 && glyph < table.count && table.glyphIndex[glyph] == glyph) return table.names[glyph];
  for (unsigned i = 0; i < table.count; ++i)
    if (table.glyphIndex[i] == glyph) return table.names[i];
  return ".notdef";
}

std::string Type42GlyphName(GlyphTable& table, bool postHasNames, int glyph) {
  if (!postHasNames) return glyph == 0 ? ".notdef" : "g" + std::to_string(glyph);
  const std::string name = psName(GetGlyphByNumber(table, glyph));
  return name.empty() ? ".notdef" : name;
}

void TrueTypeFont::dumpCharStrings2(std::FILE* out) {
  const ByteView post = GetTableView(ttTagOf("post"));
  const std::uint32_t version = post.u32(0);
  if (version != 0x00010000 && version != 0x00020000 && version != 0x00028000 &&
      version != kPostFormat3)
    throw TT_ERROR{8};
  GlyphTable table(post);
  std::string text = "/CharStrings " + std::to_string(numGlyphs) + " dict dup begin\n";
  for (int i = 0; i < numGlyphs; ++i) {
    text += "/" + Type42GlyphName(table, version != kPostFormat3, i) + " " + std::to_string(i) + " def\n";
    if (text.size() > 8192) {
      std::fwrite(text.data(), 1, text.size(), out);
      text.clear();
    }
  }
  text += "end readonly def\n";
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace tessel
