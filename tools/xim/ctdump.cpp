/* ctdump: prints a ".ct" code table in the text form ctcomp reads, entries
 * in table order, preedit texts only where they differ from the character.
 * Usage: ctdump TABLE.ct */
#include <cstdio>
#include <string>

#include "xim/core/code_table.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ctdump TABLE.ct\n");
    return 2;
  }
  xim::CodeTable table;
  switch (table.load(argv[1])) {
    case xim::CodeTable::Load::kOk: break;
    case xim::CodeTable::Load::kCannotOpen:
      std::fprintf(stderr, "ctdump: cannot open %s\n", argv[1]);
      return 1;
    case xim::CodeTable::Load::kBadHeader:
      std::fprintf(stderr, "ctdump: %s: not a code table\n", argv[1]);
      return 1;
    case xim::CodeTable::Load::kInconsistent:
      std::fprintf(stderr, "ctdump: %s: inconsistent code table\n", argv[1]);
      return 1;
  }
  for (int c = 0x20; c <= 0x7F; ++c) {
    std::string text = table.preedit_text(static_cast<unsigned char>(c));
    if (text != std::string(1, static_cast<char>(c))) std::printf("%%preedit %c %s\n", c, text.c_str());
  }
  for (int i = 0; i < table.size(); ++i)
    std::printf("%c%s\t%s\n", table.first_char(i), table.key_rest(i).c_str(), table.candidate(i));
  return 0;
}
