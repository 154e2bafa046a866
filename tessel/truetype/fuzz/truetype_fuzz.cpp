// libFuzzer target over the TrueType loader and both font conversions:
// arbitrary bytes as a font file, loaded, its 'post' names and 'cmap' read,
// and written as a Type 42 font and as a CIDFontType 2 resource through the
// staged translation tables and a small real CMap.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/fuzz_input.h"
#include "tessel/cid/cidfont.h"
#include "tessel/cid/cmap.h"
#include "tessel/truetype/cmap.h"
#include "tessel/truetype/truetype.h"
#include "tessel/tt2ps/type42.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

namespace {

struct Fixtures {
  XlatManager manager{KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables"};
  CMap cmap;
  std::FILE* sink = std::fopen("/dev/null", "wb");
  Fixtures() { cmap.read(filename("/usr/share/poppler/cMap/Adobe-Japan1/Roman")); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixtures fixtures;
  const char* path = "fuzz-input.ttf";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  try {
    TrueTypeFont font(path);
    try {
      GlyphTable names(font.GetTableView(ttTagOf("post")));
    } catch (const TrueTypeFont::TT_ERROR&) {
    }
    const ByteView cmap = font.GetTableView(ttTagOf("cmap"));
    if (!cmap.empty()) getGlyphIndexArray(cmap, &fixtures.manager);
    try {
      TrueType2Type42(font, kEncUnicode, &fixtures.manager, fixtures.sink, 1, nullptr);
    } catch (const TT2T42Error&) {
    } catch (const TrueTypeFont::TT_ERROR&) {
    }
    try {
      TrueType2CID(font, fixtures.cmap, &fixtures.manager, fixtures.sink, 1, 0);
    } catch (const TT2CIDError&) {
    }
  } catch (int) {
  }
  return 0;
}
