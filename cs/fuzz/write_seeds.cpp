// Writes the hand-written replies into a directory, one file each, as the
// reply fuzzer's seeds.
//   cs_reply_fuzz_seeds DIRECTORY
#include <cstdio>
#include <fstream>
#include <string>

#include "cs/tests/reply_samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s directory\n", argv[0]);
    return 2;
  }
  for (const auto& [name, wire] : cstest::replySamples()) {
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(wire.bytes().data()),
              static_cast<std::streamsize>(wire.bytes().size()));
    if (!out) return 1;
  }
  return 0;
}
