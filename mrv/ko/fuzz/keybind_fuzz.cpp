// libFuzzer target over the Korean method's keybind.dat reader: arbitrary
// bytes as the file. Run it with -close_fd_mask=3: its messages are not
// its output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "mrv/ko/keybind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  if (f == nullptr) return 0;
  mrv_ko::KeyBindings bindings;
  mrv_ko::keyinit_from(f, &bindings);
  std::fclose(f);
  return 0;
}
