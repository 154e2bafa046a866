// Reaches an X locale converter module as Xlib's module loader does: the
// module opened at its path, its loader entry put first in Xlib's list of
// loaders. Then converts a text to compound text through Xlib and back,
// and prints both results.
//
// Usage: xlc_probe MODULE LOADER X-LOCALE C-LOCALE HEX-TEXT
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "xlc/tests/harness.h"

namespace {

std::string from_hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s MODULE LOADER X-LOCALE C-LOCALE HEX-TEXT\n", argv[0]);
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto loader = reinterpret_cast<XLCdLoadProc>(dlsym(module, argv[2]));
  if (loader == nullptr) {
    std::fprintf(stderr, "%s: no %s\n", argv[1], argv[2]);
    return 1;
  }
  XLCd lcd = xlc_test::open_locale(loader, argv[3], argv[4]);
  if (lcd == nullptr) {
    std::fprintf(stderr, "locale %s (%s) does not open\n", argv[3], argv[4]);
    return 1;
  }
  const xlc_test::Result ct = xlc_test::convert(lcd, "multiByte", "compoundText", from_hex(argv[5]));
  const xlc_test::Result mb = xlc_test::convert(lcd, "compoundText", "multiByte", ct.bytes);
  std::printf("compoundText %d %s\nmultiByte %d %s\n", ct.status, xlc_test::hex(ct.bytes).c_str(),
              mb.status, xlc_test::hex(mb.bytes).c_str());
  _XCloseLC(lcd);
  return 0;
}
