// Glyph reader for fonts in the X Window System's Portable Compiled Format
// (PCF), one font per plane: plane 1 is the locale's main two-byte code set,
// planes 2 to 16 the further planes of CNS 11643, plane 0 has no font. A
// plane's font is read on the first request for one of its characters and
// stays in memory; every later glyph is a lookup and a copy.
#ifndef PRINT_COMMON_PCF_H
#define PRINT_COMMON_PCF_H

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pfont {

constexpr int kPlaneCount = 17;
constexpr int kFontPathSize = 128;  // 127 characters and the terminating zero
// The glyph size every bitmap filter draws; fonts of other sizes are refused.
constexpr int kGlyphSize = 24;
constexpr int kGlyphRowBytes = (kGlyphSize + 7) / 8;
constexpr int kGlyphBytes = kGlyphSize * kGlyphRowBytes;

// The differences between the filters that share this reader.
struct PcfBuildPolicy {
  // Plane bits of a code handed to get_bitmap (0xFF, or 0xF in the GBK filter).
  uint32_t planeMask = 0xFF;
  // The Epson filters look glyphs up with both code bytes masked to 7 bits.
  bool maskCodeBytes = false;
  // The Epson filters say which font could not be opened.
  bool reportOpenFailure = false;
  // The GBK filter reports a code outside the encodings on the loading request.
  bool reportOutsideEncoding = false;
};

class GlyphPlanes {
 public:
  explicit GlyphPlanes(const PcfBuildPolicy& policy, std::FILE* messages = stderr);

  // One font path per plane; an empty path means no font.
  char fontfile[kPlaneCount][kFontPathSize];

  // Clears every plane (fonts are loaded again on the next request).
  void font_data_init();

  // Sets the font path of a plane; false when the path does not fit.
  bool setFontPath(int plane, const char* path);

  // Copies the glyph of the two code bytes into bitmap (glyph-size rows of
  // ceil(size / 8) bytes, most significant bit first) and returns the glyph
  // size, or 0 when the plane has no usable font.
  int read_font_file(int plane, const unsigned char code[2], unsigned char* bitmap);

  // The glyph of plane << 16 | b0 << 8 | b1, transposed for the PostScript
  // writers (rotate_bits); the glyph size or 0.
  int get_bitmap(uint32_t code, unsigned char* bitmap);

  // The glyph of row, column in plane, transposed, for the Epson writers; a
  // size of 0 leaves bitmap untouched.
  int get_bitmap(unsigned char row, unsigned char column, int plane, unsigned char* bitmap);

  // Whether the plane's font is loaded (for tests).
  bool loaded(int plane) const;

 private:
  struct Plane {
    bool loaded = false;
    int glyphSize = 0;
    int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    std::vector<int32_t> cells;          // glyph index per cell, -1 empty
    std::vector<unsigned char> glyphs;   // kGlyphBytes per glyph, normalised
  };

  bool load(int plane);
  long cellOf(const Plane& p, const unsigned char code[2]) const;
  void copy_bits(int plane, const unsigned char code[2], unsigned char* bitmap);

  PcfBuildPolicy policy_;
  std::FILE* messages_;
  Plane planes_[kPlaneCount];
};

// Transposes a glyph: row Y, column X of dst is row X, column Y of src.
void rotate_bits(const unsigned char* src, unsigned char* dst, int size);

}  // namespace pfont

#endif
