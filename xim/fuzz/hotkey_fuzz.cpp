// libFuzzer target over the pinyin engine's "hotkey.dat": arbitrary bytes as
// the system file, read for each switch key, under a scratch root (the
// engine is compiled with kit/test_root); the table a line names is a small
// real code table, so a line that is taken loads it.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/fuzz_input.h"
#include "xim/core/engine.h"

namespace xim {
bool engine_before_key(SessionBuffer& b, int key);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const std::string dir = "fuzz-root/usr/ventwin/lib/locale/zh.GBK/xim";
    std::system(("mkdir -p " + dir + "/data && cp '" KIT_FUZZ_CODE_TABLE "' " + dir + "/data/pinyin.ct").c_str());
    setenv("KIT_TEST_ROOT", "fuzz-root", 1);
    return dir + "/hotkey.dat";
  }();
  if (!kit::writeFuzzInput(path.c_str(), data, size)) return 0;
  for (int key : {0xFFBF, 0xFFC0, 0xFFC7, 0x1005FF11}) {
    xim::SessionBuffer b{};
    xim::engine_before_key(b, key);
  }
  return 0;
}
