// dump: prints the parts of ELF object files and archives that its options
// select.  Also carries the demangler library, whose entry points the
// executable exports.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "dump/src/dumper.h"

extern char** environ;

int main(int argc, char** argv) {
  dumper::conv_check_native(argv, environ, dumper::linux_platform());
  dumper::Run run;
  run.prog = argv[0];
  std::setlocale(LC_ALL, "");
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  int first = dumper::parse_options(run, argc, argv);
  if (first < 0) {
    std::fflush(stdout);
    return dumper::kExitUsage;
  }
  for (int i = first; i < argc; ++i) dumper::dump_operand(run, argv[i]);
  std::fflush(stdout);
  return 0;
}
