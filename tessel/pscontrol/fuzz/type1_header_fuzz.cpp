// libFuzzer target over the Type 1 header scanner: arbitrary bytes as a
// PFA or PFB font file, scanned for its names, type and notice.
#include <cstddef>
#include <cstdint>

#include "kit/fuzz_input.h"
#include "tessel/pscontrol/type1info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.pfa";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  tessel::deallocateType1FontInfo(tessel::getType1FontInfo(path));
  return 0;
}
