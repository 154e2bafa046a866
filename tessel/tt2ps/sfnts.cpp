// The /sfnts array and /CharStrings dictionary of a Type 42 font: those of
// the nine tables a PostScript interpreter uses ('cvt ', 'fpgm', 'glyf',
// 'head', 'hhea', 'hmtx', 'loca', 'maxp', 'prep') that the font has, under a
// fresh table directory, written through HexFormatter2 so that strings end
// only between tables or glyphs. An unhinted font has no 'cvt ', 'fpgm' or
// 'prep'; its directory leaves them out, which Type 42 interpreters accept.
#include <cstring>
#include <string>
#include <vector>

#include "tessel/truetype/truetype.h"
#include "tessel/tt2ps/hexwriter.h"
#include "tessel/tt2ps/psescape.h"
#include "tessel/tt2ps/type42.h"

namespace tessel {
namespace {

constexpr std::uint32_t kPostFormat3 = 0x00030000;
constexpr unsigned kDirectoryEntry = 16;

void putU16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
void putU32(unsigned char* p, std::uint32_t v) {
  putU16(p, v >> 16);
  putU16(p + 2, v & 0xFFFF);
}

std::uint32_t evenLength(std::uint32_t n) { return n + (n & 1); }

// The TrueType table checksum: the sum of big-endian 32-bit words, the last
// one padded with zeros; fed in parts.
class TableChecksum {
 public:
  void add(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      word_ = word_ << 8 | p[i];
      if (++bytes_ == 4) {
        sum_ += word_;
        word_ = 0;
        bytes_ = 0;
      }
    }
  }
  std::uint32_t value() const { return bytes_ == 0 ? sum_ : sum_ + (word_ << (8 * (4 - bytes_))); }

 private:
  std::uint32_t sum_ = 0, word_ = 0;
  unsigned bytes_ = 0;
};

// 'glyf' as the sfnts strings hold it. A string may end only between
// glyphs and only after an even number of bytes (see HexFormatter2); a long
// 'loca' can give glyphs odd lengths, and two of them side by side would
// leave no place to end a string before the 65535-byte limit. So the bytes
// before the first glyph and every glyph are padded to an even length with
// a zero byte, and 'loca' is written again to match; a font whose glyphs
// are all of even length (every font with a short 'loca') is copied as it
// stands.
struct GlyfCopy {
  std::vector<std::uint32_t> offsets;  // numGlyphs + 1, into the copy
  std::uint32_t length = 0;
  bool padded = false;
  // When padded: the rewritten 'loca' and both new checksums.
  std::vector<unsigned char> loca;
  std::uint32_t glyfChecksum = 0, locaChecksum = 0;
};

// Hands the copy of 'glyf' to `put` part by part: the bytes before the
// first glyph, each glyph, each padded to an even length, then the bytes
// after the last glyph. Every part ends where a string may end.
template <typename Put>
void forEachGlyfPart(const TrueTypeFont& font, Put put) {
  static const unsigned char zero = 0;
  const unsigned char* table = font.GetTable(ttTagOf("glyf"));
  const std::vector<unsigned>& at = font.glyphOffsets;
  auto part = [&](std::uint32_t from, std::uint32_t to) {
    put(table + from, to - from);
    if ((to - from) & 1) put(&zero, 1);
  };
  if (at[0] > 0) part(0, at[0]);
  for (std::size_t i = 0; i + 1 < at.size(); ++i) part(at[i], at[i + 1]);
  const std::uint32_t length = font.GetTableSize(ttTagOf("glyf"));
  if (at.back() < length) put(table + at.back(), length - at.back());
}

GlyfCopy layGlyf(const TrueTypeFont& font) {
  GlyfCopy c;
  const std::vector<unsigned>& from = font.glyphOffsets;
  c.offsets.resize(from.size());
  c.offsets[0] = evenLength(from[0]);
  for (std::size_t i = 1; i < from.size(); ++i)
    c.offsets[i] = c.offsets[i - 1] + evenLength(from[i] - from[i - 1]);
  const std::uint32_t length = font.GetTableSize(ttTagOf("glyf"));
  c.length = c.offsets.back() + (length - from.back());
  c.padded = c.offsets.back() != from.back();
  if (c.padded) {
    // Only a long 'loca' holds odd offsets.
    const unsigned char* loca = font.GetTable(ttTagOf("loca"));
    c.loca.assign(loca, loca + font.GetTableSize(ttTagOf("loca")));
    for (std::size_t i = 0; i < c.offsets.size(); ++i) putU32(&c.loca[4 * i], c.offsets[i]);
    TableChecksum locaSum, glyfSum;
    locaSum.add(c.loca.data(), c.loca.size());
    c.locaChecksum = locaSum.value();
    forEachGlyfPart(font, [&](const unsigned char* p, std::size_t n) { glyfSum.add(p, n); });
    c.glyfChecksum = glyfSum.value();
  }
  return c;
}

}  // namespace

void TrueTypeFont::dumpSfnts2(std::FILE* out, int allowBig) {
  // Check every table before the first byte is written.
  if (!checkT42Tables()) throw TT2T42Error{1};
  std::vector<unsigned> present;
  for (unsigned tag : tags) {
    if (GetDirEntry(tag) == nullptr) continue;
    if (tag != ttTagOf("glyf") && GetTableSize(tag) > HexFormatter2::kMaxStringData && !allowBig)
      throw TT2T42Error{3};
    present.push_back(tag);
  }
  const GlyfCopy glyf = layGlyf(*this);
  auto lengthOf = [&](unsigned tag) {
    return tag == ttTagOf("glyf") ? glyf.length : GetTableSize(tag);
  };

  std::fputs("/sfnts [<\n", out);
  {
    HexFormatter2 hex(out);
    const unsigned count = unsigned(present.size());
    unsigned selector = 0;
    while ((2u << selector) <= count) ++selector;
    const unsigned searchRange = kDirectoryEntry << selector;
    unsigned char head[12];
    std::memcpy(head, map, 4);
    putU16(head + 4, count);
    putU16(head + 6, searchRange);
    putU16(head + 8, selector);
    putU16(head + 10, kDirectoryEntry * count - searchRange);
    hex.blockwrite(head, sizeof head);

    std::uint32_t offset = 12 + kDirectoryEntry * count;
    for (unsigned tag : present) {
      const unsigned char* entry = GetDirEntry(tag);
      unsigned char e[kDirectoryEntry];
      std::memcpy(e, entry, 8);  // tag and checksum
      if (glyf.padded && tag == ttTagOf("loca")) putU32(e + 4, glyf.locaChecksum);
      if (glyf.padded && tag == ttTagOf("glyf")) putU32(e + 4, glyf.glyfChecksum);
      putU32(e + 8, offset);
      putU32(e + 12, lengthOf(tag));
      hex.blockwrite(e, sizeof e);
      offset += (lengthOf(tag) + 3) & ~3u;
    }

    static const unsigned char zeros[3] = {0, 0, 0};
    for (unsigned tag : present) {
      const unsigned char* table = GetTable(tag);
      if (tag == ttTagOf("glyf")) {
        // Glyph by glyph, so that no glyph straddles two strings. Bytes
        // before the first and after the last glyph 'loca' knows of are
        // part of the table too: leaving them out would shift every later
        // table against the directory.
        forEachGlyfPart(*this, [&](const unsigned char* p, std::size_t n) { hex.blockwrite(p, long(n)); });
      } else if (glyf.padded && tag == ttTagOf("loca")) {
        hex.blockwrite(glyf.loca.data(), long(glyf.loca.size()));
      } else {
        hex.blockwrite(table, GetTableSize(tag));
      }
      hex.blockwrite(zeros, (4 - lengthOf(tag)) & 3);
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
