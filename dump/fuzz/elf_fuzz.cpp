// libFuzzer target over the dumper's file reader: arbitrary bytes as an ELF
// file or archive, dumped with every listing, terse and verbose.  Run it
// with -close_fd_mask=3: the listings and messages are not its output.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "dump/src/dumper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input";
  if (FILE* f = std::fopen(path, "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  for (int verbose = 0; verbose < 2; ++verbose) {
    dumper::Run run;
    dumper::Options& o = run.opt;
    o.archive_headers = o.archive_symbols = o.strings = o.elf_header = o.section_headers = true;
    o.program_headers = o.relocations = o.contents = o.symbols = o.dynamic = true;
    o.elf_work = o.sec_work = true;
    o.verbose = o.demangle = verbose == 1;
    dumper::dump_operand(run, path);
  }
  return 0;
}
