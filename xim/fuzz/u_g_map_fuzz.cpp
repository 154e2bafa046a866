// libFuzzer target over the Unicode engine's "U_G.MAP" records: arbitrary
// bytes as the map's contents, parsed and, when taken, searched.  The
// engine is compiled with kit/test_root, so its own load finds no map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xim/engines/u_g_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool noSystemMap = !xim::read_U_G_table();
  (void)noSystemMap;
  std::string error;
  if (!xim::parse_U_G_map(std::string(reinterpret_cast<const char*>(data), size), &error)) return 0;
  for (const char* code : {"4E00", "00a4", "FFFF", "0000", "4e2d"}) {
    char digits[5] = {code[0], code[1], code[2], code[3], 0};
    char out[5];
    xim::search_gbk_code(digits, out);
  }
  return 0;
}
