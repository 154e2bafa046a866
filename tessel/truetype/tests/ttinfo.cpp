// Prints what the TrueType reader finds in a font, one fact a line, for
// the comparison with fontTools:
//   load <code>            the loader's code (0 when the font loaded)
//   name <index> <hex>     the six NamingTable2 strings, hex-encoded
//   glyphs <count>
//   post <gid> <name>      'post' glyph names in glyph order
//   cmap <unicode> <gid>   non-zero entries of the Unicode glyph array
//   cmap none              no usable Microsoft subtable
// Usage: ttinfo font.ttf [translation-table directories]
#include <cstdio>

#include "tessel/truetype/cmap.h"
#include "tessel/truetype/truetype.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s font [table-path]\n", argv[0]);
    return 2;
  }
  try {
    TrueTypeFont font(argv[1]);
    std::printf("load 0\n");
    for (int i = 0; i < NamingTable2::kCount; ++i) {
      std::printf("name %d ", i);
      for (const char* c = font.names.get(NamingTable2::Index(i)); *c; ++c)
        std::printf("%02x", static_cast<unsigned char>(*c));
      std::printf("\n");
    }
    std::printf("glyphs %d\n", font.numGlyphs);
    const ByteView post = font.GetTableView(ttTagOf("post"));
    if (!post.empty()) {
      try {
        GlyphTable table(post);
        for (unsigned i = 0; i < table.count; ++i) std::printf("post %u %s\n", table.glyphIndex[i], table.names[i]);
      } catch (const TrueTypeFont::TT_ERROR& e) {
        std::printf("post error %d\n", e.code);
      }
    }
    XlatManager manager(argc > 2 ? argv[2] : nullptr);
    const ByteView cmap = font.GetTableView(ttTagOf("cmap"));
    GlyphArray glyphs = cmap.empty() ? nullptr : getGlyphIndexArray(cmap, &manager);
    if (!glyphs) {
      std::printf("cmap none\n");
    } else {
      for (unsigned u = 0; u < kGlyphArraySize; ++u)
        if (glyphs[u] != 0) std::printf("cmap %u %u\n", u, glyphs[u]);
    }
  } catch (int code) {
    std::printf("load %d\n", code);
  }
  return 0;
}
