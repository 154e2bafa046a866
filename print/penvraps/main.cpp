// penvraps: prints EUC (Korean, Simplified and Traditional Chinese) and Big5
// text on PostScript printers, drawing the characters the printer cannot
// show from 24-dot PCF fonts. In a GBK locale the whole job goes to tolgrin.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/root.h"
#include "print/common/sink.h"
#include "print/penvraps/euc_filter.h"
#include "print/penvraps/filter_name.h"

int main(int argc, char** argv) {
  const char* current = std::setlocale(LC_ALL, "");
  const std::string locale = current ? current : "C";
  if (locale == "zh.GBK" || locale == "zh_CN.GBK") {
    const std::string gbkFilter = kit::rooted("/usr/ventwin/lib/locale/zh.GBK/tolgrin");
    ::execv(gbkFilter.c_str(), argv);
    std::fputs("exec error !\n", stderr);
    return 1;
  }

  penvraps::FilterName name;
  if (!penvraps::parse_filter_name(argc > 0 ? argv[0] : "", &name)) {
    std::fprintf(stderr, "Filter name longer than %zu characters: %s\n",
                 penvraps::kMaxNameLength, argv[0]);
  }
  pfont::FileSink out(stdout);
  penvraps::EucFilter filter(locale, name, out);
  filter.read_config();

  bool sawFile = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0) {
      filter.setRotate();
      continue;
    }
    sawFile = true;
    std::FILE* in = std::fopen(argv[i], "r");
    if (in == nullptr) {
      std::fprintf(stderr, "Can't open %s\n", argv[i]);
      continue;
    }
    filter.print_file(in);
    std::fclose(in);
  }
  if (!sawFile) filter.print_file(stdin);
  std::fflush(stdout);
  return 0;
}
