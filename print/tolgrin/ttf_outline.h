// TrueType glyph outlines for the GBK filter's outline mode: the table
// directory, a Unicode cmap (format 4, else format 2), head, maxp and loca;
// simple glyphs and one level of composites, written as PostScript moveto,
// lineto and cubic curveto with the quadratic splines turned into cubics.
#ifndef PRINT_TOLGRIN_TTF_OUTLINE_H
#define PRINT_TOLGRIN_TTF_OUTLINE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "print/common/sink.h"

namespace tolgrin {

// Status codes of LoadSrcTTFFileInit.
enum LoadStatus {
  kLoaded = 0,
  kCannotOpen = 1,
  kNoOffsetTable = 2,
  kNoDirectory = 3,
  kNoCmap = 4,
  kNoLocations = 5,
};

constexpr int kMaxPoints = 1800;
constexpr int kMaxDrawSize = 10000;

class TrueTypeOutlines {
 public:
  TrueTypeOutlines() = default;
  ~TrueTypeOutlines();
  TrueTypeOutlines(const TrueTypeOutlines&) = delete;
  TrueTypeOutlines& operator=(const TrueTypeOutlines&) = delete;

  int LoadSrcTTFFileInit(const char* path);
  // True with a glyph index (possibly 0) when the code is mapped.
  bool GetIndexFromWordCode(uint32_t code, uint32_t* glyph) const;
  // Offset (from the glyf table) and length of a glyph's data.
  bool GetGlyphOffset(uint32_t glyph, uint32_t* offset, uint32_t* length) const;
  // Writes the glyph's contours scaled so the font's bounding box becomes
  // width x height; false when nothing could be written.
  bool DrawGlyphOutline(uint32_t glyph, int x0, int y0, int width, int height,
                        pfont::Sink& out);

 private:
  struct Point {
    int32_t x, y;
  };
  struct Glyph {
    std::vector<Point> points;
    std::vector<unsigned char> flags;
    std::vector<uint16_t> ends;
  };

  bool QueryTableEntry(const char tag[4], uint32_t* offset, uint32_t* length) const;
  bool readAt(uint32_t offset, uint32_t length, std::vector<unsigned char>* out) const;
  int LoadDirectoryTable();
  int LoadCmapTable();
  int LoadLocaTable();
  bool GetSimpleGlyphData(uint32_t glyph, Glyph* g, bool* empty) const;
  bool AnaSimpleGlyphData(const std::vector<unsigned char>& data, Glyph* g) const;
  void DrawSimGlyphOutline(const Glyph& g, int x0, int y0, int width, int height,
                           pfont::Sink& out) const;
  void getSingleGlyph(const Glyph& g, size_t first, size_t last, float sx, float sy, int x0,
                      int y0, pfont::Sink& out) const;

  std::FILE* file_ = nullptr;
  uint32_t fileSize_ = 0;
  struct TableRecord {
    char tag[4];
    uint32_t offset, length;
  };
  std::vector<TableRecord> directory_;
  int cmapFormat_ = 0xFFFF;
  std::vector<unsigned char> cmap_;
  int segCount_ = 0;
  int16_t xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  int indexToLocFormat_ = 0;
  uint32_t numGlyphs_ = 0;
  std::vector<uint32_t> locations_;
  uint32_t glyfOffset_ = 0, glyfLength_ = 0;
};

// Truncation toward zero of v + 0.5, as the outlines' coordinates are written.
int round_half_up(float v);
float CalcF2Dot14(uint16_t v);

}  // namespace tolgrin

#endif
