// libFuzzer target over the .Z decoder: arbitrary bytes as a compress(1)
// file, decoded through the byte, block and skip reads to its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/fuzz_input.h"
#include "print/common/buffile.h"

using namespace pfont;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.Z";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  BufFile* f = FontFileOpen(path);
  if (f == nullptr) return 0;
  unsigned char block[3000];
  // A few megabytes at most: a 4 KB stream cannot hold more.
  for (int round = 0; round < 4000; ++round) {
    if (BufFileGet(f) == -1 || BufFileRead(f, block, sizeof block) < 1 || BufFileSkip(f, 517) == -1) break;
  }
  FontFileClose(f);
  return 0;
}
