// libFuzzer target over the Traditional Chinese method's keybind.dat
// reader: arbitrary bytes as the file. Run it with -close_fd_mask=3: its
// messages are not its output.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/fuzz_input.h"
#include "mrv/zh_TW/keybind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::readFuzzStream(data, size, [](std::FILE* f) {
    mrv_zh::KeyTable bindings;
    mrv_zh::keyinit_from(f, &bindings);
  });
  return 0;
}
