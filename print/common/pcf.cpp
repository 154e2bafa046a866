// PCF (Portable Compiled Format) glyph reader. Layout read here: a table of
// contents of little-endian words (version, count, then type, format, size,
// offset per table); inside a table, values are big-endian when format bit
// 0x4 is set. Tables used: properties (1) and accelerators (2) for the font
// ascent, metrics (4), bitmaps (8), encodings (32).
// Every count and offset from the file is checked before use; a damaged font
// makes its plane unusable instead of being read out of bounds.
#include "print/common/pcf.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "print/common/bitmapformat.h"
#include "print/common/buffile.h"

namespace pfont {

namespace {

constexpr uint32_t kPropertiesTable = 1;
constexpr uint32_t kAcceleratorsTable = 2;
constexpr uint32_t kMetricsTable = 4;
constexpr uint32_t kAcceleratorInkBounds = 0x100;
constexpr uint32_t kBitmapsTable = 8;
constexpr uint32_t kEncodingsTable = 32;
constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kByteOrderMsb = 0x4;
constexpr uint32_t kBitOrderMsb = 0x8;
constexpr uint32_t kEmptyCell = 0xFFFF;
// No real font has more tables, glyphs or bitmap bytes than these.
constexpr uint32_t kMaxTables = 64;
constexpr int32_t kMaxGlyphs = 0x10000;
constexpr int32_t kMaxBitmapBytes = 64 << 20;

struct TocEntry {
  uint32_t type, format, size, offset;
};

struct Metric {
  int leftSideBearing, rightSideBearing, characterWidth, ascent, descent;
};

// A font file being read: counts the consumed bytes (`position`) so tables
// are reached by skipping forward; a short read clears `ok`.
class PcfStream {
 public:
  explicit PcfStream(BufFile* f) : f_(f) {}
  bool ok() const { return ok_; }
  uint32_t position() const { return position_; }

  int byte() {
    const int c = BufFileGet(f_);
    if (c == -1) {
      ok_ = false;
      return 0;
    }
    ++position_;
    return c;
  }
  uint32_t pcfGetLSB32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
    return v;
  }
  uint32_t pcfGetINT32(uint32_t format) {
    if (!(format & kByteOrderMsb)) return pcfGetLSB32();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint32_t>(byte());
    return v;
  }
  unsigned pcfGetINT16(uint32_t format) {
    const unsigned a = static_cast<unsigned>(byte());
    const unsigned b = static_cast<unsigned>(byte());
    return (format & kByteOrderMsb) ? (a << 8 | b) : (b << 8 | a);
  }
  bool read(unsigned char* dst, uint32_t n) {
    const int got = BufFileRead(f_, dst, static_cast<int>(n));
    if (got < 0 || static_cast<uint32_t>(got) != n) {
      ok_ = false;
      return false;
    }
    position_ += n;
    return true;
  }
  // Skips forward to a table; tables behind the current position are lost.
  bool pcfSeekToType(const std::vector<TocEntry>& toc, uint32_t type, uint32_t* format) {
    for (const TocEntry& entry : toc) {
      if (entry.type != type) continue;
      if (entry.offset < position_) return false;
      const uint32_t distance = entry.offset - position_;
      if (distance > static_cast<uint32_t>(INT32_MAX)) return false;
      if (distance > 0 && BufFileSkip(f_, static_cast<int>(distance)) == -1) return false;
      position_ = entry.offset;
      *format = entry.format;
      return true;
    }
    return false;
  }

 private:
  BufFile* f_;
  uint32_t position_ = 0;
  bool ok_ = true;
};

int16_t asSigned16(unsigned v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

bool pcfReadTOC(PcfStream& in, std::vector<TocEntry>* toc) {
  in.pcfGetLSB32();  // version, not checked
  const uint32_t count = in.pcfGetLSB32();
  if (!in.ok() || count == 0 || count > kMaxTables) return false;
  toc->resize(count);
  for (TocEntry& e : *toc) {
    e.type = in.pcfGetLSB32();
    e.format = in.pcfGetLSB32();
    e.size = in.pcfGetLSB32();
    e.offset = in.pcfGetLSB32();
  }
  return in.ok();
}

Metric pcfGetMetric(PcfStream& in, uint32_t format) {
  Metric m;
  m.leftSideBearing = asSigned16(in.pcfGetINT16(format));
  m.rightSideBearing = asSigned16(in.pcfGetINT16(format));
  m.characterWidth = asSigned16(in.pcfGetINT16(format));
  m.ascent = asSigned16(in.pcfGetINT16(format));
  m.descent = asSigned16(in.pcfGetINT16(format));
  in.pcfGetINT16(format);  // attributes
  return m;
}

Metric pcfGetCompressedMetric(PcfStream& in) {
  Metric m;
  m.leftSideBearing = in.byte() - 0x80;
  m.rightSideBearing = in.byte() - 0x80;
  m.characterWidth = in.byte() - 0x80;
  m.ascent = in.byte() - 0x80;
  m.descent = in.byte() - 0x80;
  return m;
}

const TocEntry* findTable(const std::vector<TocEntry>& toc, uint32_t type) {
  for (const TocEntry& e : toc)
    if (e.type == type) return &e;
  return nullptr;
}

// Properties: format, count, (name offset, is-string byte, value) each,
// padding to 4 bytes, the size of the strings and the strings. The value of
// the integer property FONT_ASCENT, when there is one.
bool readAscentProperty(PcfStream& in, const TocEntry& table, int32_t* ascent) {
  uint32_t format = in.pcfGetLSB32();
  if ((format & 0xFFFFFF00) != 0) return false;
  const uint32_t count = in.pcfGetINT32(format);
  // The records, their padding and the strings' size must lie inside the
  // table, so that no read runs on into the table after it.
  const uint64_t fixed = 8 + 9 * uint64_t{count} + ((4 - (count & 3)) & 3) + 4;
  if (!in.ok() || fixed > table.size) return false;
  struct Property {
    uint32_t name;
    bool isString;
    int32_t value;
  };
  std::vector<Property> properties(count);
  for (Property& p : properties) {
    p.name = in.pcfGetINT32(format);
    p.isString = in.byte() != 0;
    p.value = static_cast<int32_t>(in.pcfGetINT32(format));
  }
  for (uint32_t pad = (4 - (count & 3)) & 3; pad > 0; --pad) in.byte();
  const uint32_t stringSize = in.pcfGetINT32(format);
  const uint32_t used = in.position() - table.offset;
  if (!in.ok() || used > table.size || stringSize > table.size - used) return false;
  std::vector<unsigned char> strings(stringSize);
  if (stringSize > 0 && !in.read(strings.data(), stringSize)) return false;
  static const char kName[] = "FONT_ASCENT";
  for (const Property& p : properties) {
    if (p.isString || p.name > stringSize || stringSize - p.name < sizeof kName) continue;
    if (std::memcmp(&strings[p.name], kName, sizeof kName) == 0) {
      *ascent = p.value;
      return true;
    }
  }
  return false;
}

// Accelerators: format, eight flag bytes, then the font ascent.
bool readAscentAccelerator(PcfStream& in, int32_t* ascent) {
  const uint32_t format = in.pcfGetLSB32();
  if ((format & 0xFFFFFF00) != 0 && (format & 0xFFFFFF00) != kAcceleratorInkBounds) return false;
  for (int i = 0; i < 8; ++i) in.byte();
  const int32_t value = static_cast<int32_t>(in.pcfGetINT32(format));
  if (!in.ok()) return false;
  *ascent = value;
  return true;
}

// The font's ascent, the top of every glyph cell: the accelerators' value,
// else the FONT_ASCENT property. The stream only reads forward, so only
// tables that end before the metrics are read (bdftopcf writes them there).
bool readFontAscent(PcfStream& in, const std::vector<TocEntry>& toc, int32_t* ascent) {
  const TocEntry* metrics = findTable(toc, kMetricsTable);
  if (metrics == nullptr) return false;
  const TocEntry* tables[2] = {findTable(toc, kPropertiesTable), findTable(toc, kAcceleratorsTable)};
  if (tables[0] && tables[1] && tables[1]->offset < tables[0]->offset) std::swap(tables[0], tables[1]);
  bool found = false, fromAccelerators = false;
  for (const TocEntry* t : tables) {
    if (t == nullptr || t->offset < in.position() || t->size > metrics->offset ||
        t->offset > metrics->offset - t->size) {
      continue;
    }
    uint32_t format = 0;
    if (!in.pcfSeekToType(toc, t->type, &format)) return found;
    int32_t value = 0;
    if (t->type == kAcceleratorsTable ? readAscentAccelerator(in, &value)
                                      : readAscentProperty(in, *t, &value)) {
      if (t->type == kAcceleratorsTable || !fromAccelerators) *ascent = value;
      fromAccelerators = fromAccelerators || t->type == kAcceleratorsTable;
      found = true;
    }
    if (!in.ok()) return false;
  }
  return found;
}

bool readMetrics(PcfStream& in, const std::vector<TocEntry>& toc, std::vector<Metric>* metrics) {
  uint32_t format = 0;
  if (!in.pcfSeekToType(toc, kMetricsTable, &format)) return false;
  format = in.pcfGetLSB32();
  int32_t count;
  const bool compressed = (format & 0xFFFFFF00) == kCompressedMetrics;
  if ((format & 0xFFFFFF00) == 0) {
    count = static_cast<int32_t>(in.pcfGetINT32(format));
  } else if (compressed) {
    count = static_cast<int32_t>(in.pcfGetINT16(format));
  } else {
    return false;
  }
  if (!in.ok() || count <= 0 || count > kMaxGlyphs) return false;
  metrics->resize(static_cast<size_t>(count));
  for (Metric& m : *metrics) m = compressed ? pcfGetCompressedMetric(in) : pcfGetMetric(in, format);
  return in.ok();
}

// Brings a bitmap block into most-significant-bit-first order with bytes in
// reading order, from the bit order, byte order and scan unit of its format.
void normaliseBitmaps(uint32_t format, unsigned char* block, int size) {
  const bool bitMsb = (format & kBitOrderMsb) != 0;
  const bool byteMsb = (format & kByteOrderMsb) != 0;
  if (!bitMsb) BitOrderInvert(block, size);
  if (bitMsb != byteMsb) {
    switch (1 << ((format >> 4) & 3)) {
      case 2: TwoByteSwap(block, size); break;
      case 4: FourByteSwap(block, size); break;
      default: break;
    }
  }
}

// Draws one glyph's ink box into its cell, clipped to the cell; the rows of
// the box are padded as the bitmaps table says.
void placeGlyph(const Metric& m, int cellAscent, const unsigned char* bits, int stride,
                unsigned char* cell) {
  const int width = m.rightSideBearing - m.leftSideBearing;
  const int height = m.ascent + m.descent;
  const int top = cellAscent - m.ascent;
  for (int row = 0; row < height; ++row) {
    const int y = top + row;
    if (y < 0 || y >= kGlyphSize) continue;
    for (int col = 0; col < width; ++col) {
      const int x = m.leftSideBearing + col;
      if (x < 0 || x >= kGlyphSize) continue;
      if (bits[row * stride + col / 8] & (0x80 >> (col % 8))) {
        cell[y * kGlyphRowBytes + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
  }
}

}  // namespace

GlyphPlanes::GlyphPlanes(const PcfBuildPolicy& policy, std::FILE* messages)
    : policy_(policy), messages_(messages) {
  std::memset(fontfile, 0, sizeof fontfile);
}

void GlyphPlanes::font_data_init() {
  for (Plane& p : planes_) p = Plane();
}

bool GlyphPlanes::setFontPath(int plane, const char* path) {
  if (plane < 0 || plane >= kPlaneCount) return false;
  const size_t length = std::strlen(path);
  if (length >= kFontPathSize) return false;
  std::memcpy(fontfile[plane], path, length + 1);
  return true;
}

bool GlyphPlanes::loaded(int plane) const {
  return plane >= 0 && plane < kPlaneCount && planes_[plane].loaded;
}

bool GlyphPlanes::load(int plane) {
  BufFile* f = FontFileOpen(fontfile[plane]);
  if (f == nullptr) {
    if (policy_.reportOpenFailure) std::fprintf(messages_, "Can't open %s\n", fontfile[plane]);
    return false;
  }
  PcfStream in(f);
  Plane p;
  bool usable = false;
  try {
    std::vector<TocEntry> toc;
    std::vector<Metric> metrics;
    uint32_t format = 0;
    do {
      if (!pcfReadTOC(in, &toc)) break;
      int32_t fontAscent = 0;
      const bool haveFontAscent = readFontAscent(in, toc, &fontAscent);
      if (!readMetrics(in, toc, &metrics)) break;
      p.glyphSize = metrics.back().characterWidth;
      if (p.glyphSize != kGlyphSize) break;

      // Bitmaps: format, glyph count, offsets, four block sizes, the block.
      if (!in.pcfSeekToType(toc, kBitmapsTable, &format)) break;
      format = in.pcfGetLSB32();
      if ((format & 0xFFFFFF00) != 0) break;
      const int32_t glyphCount = static_cast<int32_t>(in.pcfGetINT32(format));
      if (!in.ok() || glyphCount < 0 || static_cast<size_t>(glyphCount) > metrics.size()) break;
      std::vector<uint32_t> offsets(static_cast<size_t>(glyphCount));
      for (uint32_t& o : offsets) o = in.pcfGetINT32(format);
      int32_t sizes[4];
      for (int32_t& s : sizes) s = static_cast<int32_t>(in.pcfGetINT32(format));
      const int32_t blockSize = sizes[format & 3];
      if (!in.ok() || blockSize < 0 || blockSize > kMaxBitmapBytes) break;
      std::vector<unsigned char> block(static_cast<size_t>(blockSize));
      if (blockSize > 0 && !in.read(block.data(), static_cast<uint32_t>(blockSize))) break;
      normaliseBitmaps(format, block.data(), blockSize);

      // Glyphs stand on the font's baseline: a cell's top is the font's
      // ascent, which glyphs need not reach; without one, the tallest glyph.
      int cellAscent = 0;
      for (const Metric& m : metrics) cellAscent = m.ascent > cellAscent ? m.ascent : cellAscent;
      if (haveFontAscent && fontAscent >= -0x7FFF && fontAscent <= 0x7FFF) {
        cellAscent = static_cast<int>(fontAscent);
      }
      const int pad = 1 << (format & 3);
      p.glyphs.assign(metrics.size() * kGlyphBytes, 0);
      for (int32_t i = 0; i < glyphCount; ++i) {
        const Metric& m = metrics[static_cast<size_t>(i)];
        const int width = m.rightSideBearing - m.leftSideBearing;
        const int height = m.ascent + m.descent;
        if (width <= 0 || height <= 0) continue;  // no ink
        const int stride = PaddedRowBytes(width, pad);
        const uint64_t end = uint64_t{offsets[static_cast<size_t>(i)]} +
                             static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
        if (end > static_cast<uint64_t>(blockSize)) continue;  // outside the block: blank
        placeGlyph(m, cellAscent, block.data() + offsets[static_cast<size_t>(i)], stride,
                   &p.glyphs[static_cast<size_t>(i) * kGlyphBytes]);
      }

      // Encodings: format, columns, rows, default character, glyph numbers.
      if (!in.pcfSeekToType(toc, kEncodingsTable, &format)) break;
      format = in.pcfGetLSB32();
      if ((format & 0xFFFFFF00) != 0) break;
      p.firstColumn = static_cast<int>(in.pcfGetINT16(format));
      p.lastColumn = static_cast<int>(in.pcfGetINT16(format));
      p.firstRow = static_cast<int>(in.pcfGetINT16(format));
      p.lastRow = static_cast<int>(in.pcfGetINT16(format));
      in.pcfGetINT16(format);  // default character
      if (!in.ok() || p.lastColumn < p.firstColumn || p.lastRow < p.firstRow ||
          p.lastColumn > 0xFF || p.lastRow > 0xFF) {
        break;
      }
      const size_t cellCount = static_cast<size_t>(p.lastColumn - p.firstColumn + 1) *
                               static_cast<size_t>(p.lastRow - p.firstRow + 1);
      p.cells.resize(cellCount);
      for (int32_t& cell : p.cells) {
        const unsigned glyph = in.pcfGetINT16(format);
        cell = (glyph == kEmptyCell || glyph >= metrics.size()) ? -1 : static_cast<int32_t>(glyph);
      }
      usable = in.ok();
    } while (false);
  } catch (const std::bad_alloc&) {
    // Out of memory for the font's tables ends the program.
    std::exit(1);
  }
  FontFileClose(f);
  if (!usable) return false;
  p.loaded = true;
  planes_[plane] = std::move(p);
  return true;
}

long GlyphPlanes::cellOf(const Plane& p, const unsigned char code[2]) const {
  const int row = code[0], column = code[1];
  if (row < p.firstRow || row > p.lastRow || column < p.firstColumn || column > p.lastColumn) {
    return -1;
  }
  return static_cast<long>(row - p.firstRow) * (p.lastColumn - p.firstColumn + 1) +
         (column - p.firstColumn);
}

void GlyphPlanes::copy_bits(int plane, const unsigned char code[2], unsigned char* bitmap) {
  const Plane& p = planes_[plane];
  const long cell = cellOf(p, code);
  if (cell < 0 || p.cells[static_cast<size_t>(cell)] < 0) {
    std::memset(bitmap, 0, kGlyphBytes);
    return;
  }
  std::memcpy(bitmap, &p.glyphs[static_cast<size_t>(p.cells[static_cast<size_t>(cell)]) * kGlyphBytes],
              kGlyphBytes);
}

int GlyphPlanes::read_font_file(int plane, const unsigned char rawCode[2], unsigned char* bitmap) {
  if (plane < 0 || plane >= kPlaneCount) return 0;
  unsigned char code[2] = {rawCode[0], rawCode[1]};
  if (policy_.maskCodeBytes) {
    code[0] &= 0x7F;
    code[1] &= 0x7F;
  }
  Plane& p = planes_[plane];
  if (!p.loaded) {
    if (fontfile[plane][0] == '\0' || !load(plane)) return 0;
    if (policy_.reportOutsideEncoding && cellOf(p, code) < 0) {
      std::fprintf(messages_, "i[%ld] > nencoding[%zu]\n",
                   static_cast<long>(code[0]) * 222 + code[1] - 33, p.cells.size());
      return 0;
    }
  }
  copy_bits(plane, code, bitmap);
  return p.glyphSize;
}

int GlyphPlanes::get_bitmap(uint32_t code, unsigned char* bitmap) {
  unsigned char scratch[kGlyphBytes] = {};
  const int plane = static_cast<int>((code >> 16) & policy_.planeMask);
  const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8),
                                  static_cast<unsigned char>(code)};
  const int size = read_font_file(plane, bytes, scratch);
  if (size == 0) return 0;
  std::memset(bitmap, 0, kGlyphBytes);
  rotate_bits(scratch, bitmap, size);
  return size;
}

int GlyphPlanes::get_bitmap(unsigned char row, unsigned char column, int plane,
                            unsigned char* bitmap) {
  unsigned char scratch[kGlyphBytes] = {};
  const unsigned char bytes[2] = {row, column};
  const int size = read_font_file(plane, bytes, scratch);
  if (size == 0) return 0;
  std::memset(bitmap, 0, kGlyphBytes);
  rotate_bits(scratch, bitmap, size);
  return size;
}

namespace {

int get_bit(const unsigned char* src, int index, int bit) { return (src[index] >> (7 - bit)) & 1; }

}  // namespace

void rotate_bits(const unsigned char* src, unsigned char* dst, int size) {
  const int n = (size + 7) / 8;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < size; ++c) {
      unsigned char out = 0;
      for (int k = 0; k < 8; ++k) {
        out = static_cast<unsigned char>(out << 1 |
                                         get_bit(src, r + (c % n) * size + k * n, c / n));
      }
      dst[r * size + c] = out;
    }
  }
}

}  // namespace pfont
