// tt2t42: converts a TrueType font to a Type 42 font program.
// Usage: tt2t42 font.ttf output [encoding-id [table-path [font-name]]]
// The encoding id defaults to 1 (Unicode: codes 0-255 are Latin-1), the
// table path to the system's table directory.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/root.h"
#include "tessel/tt2ps/type42.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s font.ttf output [encoding [table-path [name]]]\n", argv[0]);
    return 2;
  }
  const int encoding = argc > 3 ? std::atoi(argv[3]) : kEncUnicode;
  const std::string tables = argc > 4 ? argv[4] : kit::rooted("/usr/dt/lib/fql/i386/tables");
  const char* name = argc > 5 ? argv[5] : nullptr;
  XlatManager manager(tables.c_str());
  try {
    TrueTypeFont font(argv[1]);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
      std::perror(argv[2]);
      return 1;
    }
    TrueType2Type42(font, encoding, &manager, out, 0, name);
    if (std::fclose(out) != 0) {
      std::perror(argv[2]);
      return 1;
    }
  } catch (int code) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], TrueTypeFont::message(code));
    return 1;
  } catch (const TT2T42Error& e) {
    std::fprintf(stderr, "%s: %s: Type 42 conversion error %d\n", argv[0], argv[1], e.code);
    return 3;
  } catch (const TrueTypeFont::TT_ERROR& e) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], TrueTypeFont::message(e.code));
    return 1;
  }
  return 0;
}
