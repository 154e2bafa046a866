// libFuzzer target over the engines' .ct loader: arbitrary bytes as a code
// table, checked whole at load, then searched as the engines do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xim/core/code_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xim::CodeTable table;
  if (table.load_bytes(data, size) != xim::CodeTable::Load::kOk) return 0;
  for (const char* key : {"a", "zh", "ni", "x", "~", " "}) {
    int first = 1, last = 0;
    table.find_candidate(key, &first, &last);
    for (int i = first; i <= last && i < first + 50; ++i) {
      (void)table.candidate(i);
      table.match(key + 1, i);
      (void)table.key_rest(i);
      (void)table.first_char(i);
    }
  }
  for (unsigned char c = 0x20; c < 0x80; ++c) (void)table.preedit_text(c);
  return 0;
}
