// libFuzzer target over kolvane's code file: arbitrary bytes as the file
// "-D DIR -C NAME" names, read and, when taken, used on a Thai line.
#include <cstddef>
#include <cstdint>

#include "kit/fuzz_input.h"
#include "print/kolvane/kolvane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.cod";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  kolvane::Options options;
  kolvane::ThaiLayout layout(options);
  if (layout.read_codefile(path) != 0) return 0;
  layout.thai3ln("\xA1\xD1\xE8\xA2 \xB9\xE9\xD3\xBB\xD5\xE8\n");
  layout.thai1ln("\xA1\xD4\xE9\xB9\xB7\xD5\xE8\n");
  return 0;
}
