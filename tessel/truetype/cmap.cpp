// Glyph lookup in TrueType 'cmap' subtables, formats 0 (byte table), 2
// (high-byte mapping through sub-headers), 4 (segment mapping to delta
// values) and 6 (trimmed table), and the Unicode glyph arrays built from them.
#include "tessel/truetype/cmap.h"

#include <cstring>
#include <new>

#include "tessel/xman/xlat.h"

namespace tessel {
namespace {

constexpr std::size_t kSubHeaderKeys = 6;
constexpr std::size_t kSubHeaders = 518;
constexpr int kMsPlatform = 3;

// Microsoft 'cmap' encodings 2 to 6 and the translation-table encoding of
// their codes.
constexpr int kMsEncodingToEncodingId[7] = {0, kEncUnicode, kEncShiftJIS, kEncPRC,
                                            kEncBig5, kEncWansung, kEncJohab};

GlyphArray newGlyphArray() {
  GlyphArray a(new (std::nothrow) unsigned short[kGlyphArraySize]);
  if (a) std::memset(a.get(), 0, kGlyphArraySize * sizeof(unsigned short));
  return a;
}

}  // namespace

unsigned short getGlyph0_(ByteView t, unsigned short c) {
  return c < 256 ? t.u8(6 + std::size_t(c)) : 0;
}

unsigned short getGlyph2_(ByteView t, unsigned short c) {
  const unsigned hi = c >> 8, lo = c & 0xFF;
  const std::size_t k = t.u16(kSubHeaderKeys + 2 * std::size_t(hi)) / 8;
  // Sub-header 0 holds the single-byte codes: a lead byte that has no
  // sub-header of its own starts no two-byte code, so such a code has no
  // glyph (rather than the glyph of its trail byte).
  if (k == 0 && hi != 0) return 0;
  const std::size_t sub = kSubHeaders + 8 * k;
  const unsigned firstCode = t.u16(sub);
  const unsigned entryCount = t.u16(sub + 2);
  const unsigned idDelta = t.u16(sub + 4);
  const unsigned idRangeOffset = t.u16(sub + 6);
  if (lo < firstCode || lo >= firstCode + entryCount) return 0;
  const unsigned v = t.u16(sub + 6 + idRangeOffset + 2 * std::size_t(lo - firstCode));
  return v == 0 ? 0 : static_cast<unsigned short>(v + idDelta);
}

unsigned short GEbinsearch(ByteView values, unsigned short n, unsigned short code) {
  if (n == 0 || n == 0xFFFF) return 0xFFFF;
  if (values.u16(2 * std::size_t(n - 1)) < code) return 0xFFFF;
  unsigned lo = 0, hi = n - 1u;
  while (lo < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (values.u16(2 * std::size_t(mid)) >= code) hi = mid;
    else lo = mid + 1;
  }
  return static_cast<unsigned short>(lo);
}

unsigned short getGlyph4_(ByteView t, unsigned short c) {
  const std::size_t segCount = t.u16(6) / 2;
  const std::size_t endAt = 14, startAt = 16 + 2 * segCount, deltaAt = 16 + 4 * segCount,
                    rangeAt = 16 + 6 * segCount;
  const unsigned short s = GEbinsearch(t.sub(endAt), static_cast<unsigned short>(segCount), c);
  if (s == 0xFFFF) return 0;
  const unsigned start = t.u16(startAt + 2 * std::size_t(s));
  if (c < start) return 0;
  const unsigned delta = t.u16(deltaAt + 2 * std::size_t(s));
  const std::size_t rangeField = rangeAt + 2 * std::size_t(s);
  const unsigned rangeOffset = t.u16(rangeField);
  if (rangeOffset == 0) return static_cast<unsigned short>(delta + c);
  const unsigned v = t.u16(rangeField + rangeOffset + 2 * std::size_t(c - start));
  return v == 0 ? 0 : static_cast<unsigned short>(v + delta);
}

unsigned short getGlyph6_(ByteView t, unsigned short c) {
  const unsigned first = t.u16(6), count = t.u16(8);
  if (c < first || c >= first + count) return 0;
  return t.u16(10 + 2 * std::size_t(c - first));
}

unsigned short getGlyph(ByteView t, unsigned short c) {
  switch (t.u16(0)) {
    case 0: return getGlyph0_(t, c);
    case 2: return getGlyph2_(t, c);
    case 4: return getGlyph4_(t, c);
    case 6: return getGlyph6_(t, c);
    default: return 0;
  }
}

bool isUsableSubtable(ByteView t) {
  if (!t.has(0, 4)) return false;
  switch (t.u16(0)) {
    case 0: return t.has(0, 6 + 256);
    case 2: return t.has(0, kSubHeaders + 8);
    case 4: return t.has(0, 16 + 8 * std::size_t(t.u16(6) / 2));
    case 6: return t.has(0, 10 + 2 * std::size_t(t.u16(8)));
    default: return true;  // an unknown format maps every code to glyph 0
  }
}

GlyphArray Unroll(ByteView subtable) {
  GlyphArray glyphs = newGlyphArray();
  if (!glyphs) return glyphs;
  for (unsigned c = 0; c < kGlyphArraySize; ++c)
    glyphs[c] = getGlyph(subtable, static_cast<unsigned short>(c));
  return glyphs;
}

GlyphArray UnrollAndConvert(XlatManager* manager, ByteView subtable, int encoding) {
  if (manager == nullptr) return nullptr;
  unsigned char* table = manager->loadTable(encoding, kEncUnicode);
  if (table == nullptr) return nullptr;
  GlyphArray glyphs = newGlyphArray();
  if (glyphs) {
    for (unsigned c = 0; c < kGlyphArraySize; ++c) {
      const int u = xlat(table, c);
      if (u < 0) continue;
      // Several codes can reach one character; a code the font lacks must
      // not take the glyph another code found.
      const unsigned short g = getGlyph(subtable, static_cast<unsigned short>(c));
      if (g != 0 || glyphs[u & 0xFFFF] == 0) glyphs[u & 0xFFFF] = g;
    }
  }
  XlatManager::releaseTable(table);
  return glyphs;
}

GlyphArray getGlyphIndexArray(ByteView cmap, XlatManager* manager) {
  const unsigned n = cmap.u16(2);
  std::uint32_t offsets[7] = {};
  bool noted[7] = {};
  for (unsigned i = 0; i < n && cmap.has(4 + 8 * std::size_t(i), 8); ++i) {
    const std::size_t r = 4 + 8 * std::size_t(i);
    const unsigned platform = cmap.u16(r), encoding = cmap.u16(r + 2);
    if (platform != kMsPlatform || encoding < 1 || encoding > 6) continue;
    offsets[encoding] = cmap.u32(r + 4);
    noted[encoding] = true;
  }
  for (int e = 1; e <= 6; ++e) {
    if (!noted[e]) continue;
    // The subtable runs to the end of 'cmap': the 16-bit length field of
    // large format 4 subtables in real CJK fonts is often wrapped.
    const ByteView subtable = cmap.sub(offsets[e]);
    if (!cmap.ok() || !isUsableSubtable(subtable)) return nullptr;
    if (e == 1) return Unroll(subtable);
    return UnrollAndConvert(manager, subtable, kMsEncodingToEncodingId[e]);
  }
  return nullptr;
}

}  // namespace tessel
