// libFuzzer target over the PCF glyph reader: arbitrary bytes as a plane's
// font file, with glyphs fetched through one of the filters' policies.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kit/fuzz_input.h"
#include "print/common/pcf.h"

using namespace pfont;

namespace {

void fetchGlyphs(const PcfBuildPolicy& policy, const char* path) {
  static std::FILE* messages = std::fopen("/dev/null", "w");
  GlyphPlanes planes(policy, messages);
  if (!planes.setFontPath(1, path)) return;
  unsigned char bitmap[kGlyphBytes];
  static const unsigned char codes[][2] = {{0x21, 0x21}, {0x21, 0x22}, {0xB0, 0xA1}, {0x7E, 0x7E}, {0, 0}};
  for (const unsigned char* code : codes) planes.read_font_file(1, code, bitmap);
  planes.get_bitmap(0x12121, bitmap);
  planes.get_bitmap(0x21, 0x7E, 1, bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.pcf";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  PcfBuildPolicy epson;
  epson.maskCodeBytes = epson.reportOpenFailure = true;
  PcfBuildPolicy gbk;
  gbk.planeMask = 0xF;
  gbk.reportOutsideEncoding = true;
  // One policy an input, so each load counts.
  const PcfBuildPolicy policies[] = {PcfBuildPolicy{}, epson, gbk};
  fetchGlyphs(policies[size % 3], path);
  return 0;
}
