// libFuzzer target over the bitmap filters' configuration grammar:
// arbitrary bytes as a printer configuration file, parsed under the rules
// of the EUC and the GBK filters, and its ranges consulted.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/fuzz_input.h"
#include "print/common/filterconf.h"

using namespace pfont;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::FILE* messages = std::fopen("/dev/null", "w");
  ConfigRules gbk;
  gbk.highestRangePlane = 1;
  gbk.rangeBits = 0;
  for (const ConfigRules& rules : {ConfigRules{}, gbk}) {
    CodeRanges ranges;
    GlyphPlanes fonts(PcfBuildPolicy{}, messages);
    kit::readFuzzStream(data, size, [&](std::FILE* in) { parse_config(in, rules, &ranges, &fonts, messages); });
    const unsigned char bytes[4] = {0x8E, 0xA2, 0xA4, 0x40};
    for (int plane = 0; plane < 3; ++plane) {
      in_code_range(bytes + 2, 2, plane, ranges);
      in_code_range(bytes, 4, plane, ranges);
    }
  }
  return 0;
}
