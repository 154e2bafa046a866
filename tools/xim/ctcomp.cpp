/* ctcomp: compiles a code table from its text form into a ".ct" file.
 * Usage: ctcomp SOURCE.txt OUTPUT.ct */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/xim/ct_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ctcomp SOURCE.txt OUTPUT.ct\n");
    return 2;
  }
  // Binary mode hands the bytes over unchanged; the parser strips carriage returns itself.
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ctcomp: cannot open %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ximtools::CtSource source;
  std::string error;
  std::vector<unsigned char> table;
  // The table is built only if parsing succeeded, and the output is opened only after both, so a
  // bad source leaves an existing output file untouched.
  if (!ximtools::parse_ct_source(text, &source, &error) || !ximtools::build_code_table(source, &table, &error)) {
    std::fprintf(stderr, "ctcomp: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  // Flushing forces buffered bytes out, so a late write error is noticed here, as is a failed
  // open.
  if (!out.flush()) {
    std::fprintf(stderr, "ctcomp: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
