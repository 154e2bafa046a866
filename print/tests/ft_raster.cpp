// Test helper: FreeType's raster of one glyph, scaled the way the GBK
// filter's outline mode scales it (the font's bounding box to the size).
// usage: ft_raster <font.ttf> <unicode hex> <size in pixels>
// prints "left top width height" and then the rows as 0/1 characters.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) return 1;
  const double size = std::atof(argv[3]);
  const double upem = face->units_per_EM;
  const double boxWidth = face->bbox.xMax - face->bbox.xMin;
  const double boxHeight = face->bbox.yMax - face->bbox.yMin;
  const FT_F26Dot6 width = static_cast<FT_F26Dot6>(std::lround(size * 64 * upem / boxWidth));
  const FT_F26Dot6 height = static_cast<FT_F26Dot6>(std::lround(size * 64 * upem / boxHeight));
  if (FT_Set_Char_Size(face, width, height, 72, 72)) return 1;
  const FT_UInt glyph = FT_Get_Char_Index(face, std::strtoul(argv[2], nullptr, 16));
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) return 1;
  const FT_Bitmap& b = face->glyph->bitmap;
  std::printf("%d %d %u %u\n", face->glyph->bitmap_left, face->glyph->bitmap_top, b.width, b.rows);
  for (unsigned y = 0; y < b.rows; ++y) {
    for (unsigned x = 0; x < b.width; ++x) std::putchar(b.buffer[y * b.pitch + x] >= 128 ? '1' : '0');
    std::putchar('\n');
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
