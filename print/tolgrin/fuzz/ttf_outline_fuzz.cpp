// libFuzzer target over tolgrin's TrueType outline reader: arbitrary bytes
// as the font file, its directory, cmap and loca read, a few codes looked
// up and their glyphs and the first glyphs drawn.
#include <cstddef>
#include <cstdint>

#include "kit/fuzz_input.h"
#include "print/common/sink.h"
#include "print/tolgrin/ttf_outline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.ttf";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  tolgrin::TrueTypeOutlines font;
  if (font.LoadSrcTTFFileInit(path) != tolgrin::kLoaded) return 0;
  pfont::StringSink out;
  for (uint32_t code : {0x41u, 0x62u, 0x31u, 0x4E00u, 0xFFFFu}) {
    uint32_t glyph = 0;
    if (font.GetIndexFromWordCode(code, &glyph)) font.DrawGlyphOutline(glyph, 0, 0, 1000, 1000, out);
  }
  for (uint32_t glyph = 0; glyph < 8; ++glyph) font.DrawGlyphOutline(glyph, 10, 20, 240, 240, out);
  return 0;
}
