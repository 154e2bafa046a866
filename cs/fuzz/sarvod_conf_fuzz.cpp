// libFuzzer target over sarvod's configuration reader: arbitrary bytes as
// the configuration file, read into its list of server directories.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/fuzz_input.h"
#include "cs/sarvod/servers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.conf";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  std::vector<std::string> directories;
  sarvod::readConfiguration(path, &directories, [](const std::string&) {});
  return 0;
}
