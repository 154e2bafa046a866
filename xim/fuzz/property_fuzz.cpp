// libFuzzer target over the engines' property file reader: arbitrary bytes
// as "$HOME/.Xlocale/IM.prop", read for every engine's name.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/fuzz_input.h"
#include "xim/core/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    ::mkdir("fuzz-home", 0755);
    ::mkdir("fuzz-home/.Xlocale", 0755);
    setenv("HOME", "fuzz-home", 1);
    return std::string("fuzz-home/.Xlocale/IM.prop");
  }();
  if (!kit::writeFuzzInput(path.c_str(), data, size)) return 0;
  for (const char* engine : {"Quan Pin", "Zhu Yin", "Hanja", "Kanji", "Unicode", "Intercode"}) {
    xim::read_property_file(engine, true);
    xim::read_property_file(engine, false);
  }
  return 0;
}
