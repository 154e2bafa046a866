// Opens a compiled locale object through the locale layer, as the C library
// would, and prints what a program sees of it: its code set, and the wide
// character and display width of the first character of a text.
//
// Usage: locale_probe OBJECT.so.2 TEXT
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/locale/loader.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OBJECT TEXT\n", argv[0]);
    return 2;
  }
  std::string error;
  const auto object = kit::locale::LocaleObject::open(argv[1], error);
  if (!object) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const lc_charmap_methods &methods = object->user_charmap();
  wchar_t wide = 0;
  const int length = methods.mbtowc(&object->cmap(), &wide, argv[2], std::strlen(argv[2]));
  std::printf("codeset %s\nmbtowc %d U+%04X width %d\n", object->langinfo(LC_LI_CODESET), length,
              static_cast<unsigned>(wide), methods.wcwidth(&object->cmap(), wide));
  return 0;
}
