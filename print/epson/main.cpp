// cns.epson.filter and big5.epson.filter: Traditional Chinese text (EUC-TW
// or Big5, from the invoked name) on standard input to an Epson ESC/P
// printer on standard output.
#include <cstdio>

#include "print/common/sink.h"
#include "print/epson/epson_filter.h"

int main(int argc, char** argv) {
  const epson::EpsonName name = epson::parseInvokedName(argc > 0 ? argv[0] : "");
  pfont::FileSink out(stdout);
  epson::EpsonFilter filter(name, out);
  if (!filter.read_config()) return 1;
  filter.print(stdin);
  std::fflush(stdout);
  return 0;
}
