// libFuzzer target over the CMap reader: arbitrary bytes as a CMap file,
// probed for its name, parsed, merged with the CMaps it uses and written
// back as a resource.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/fuzz_input.h"
#include "tessel/cid/cmap.h"
#include "tessel/foundation/file.h"

using namespace tessel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  try {
    GetCMapName(filename(path));
  } catch (int) {
  } catch (const file::fileerror&) {
  }
  CMap cmap;
  try {
    cmap.read(filename(path));
    cmap.withParents("").write(filename("fuzz-output"));
  } catch (const CMapError&) {
  }
  return 0;
}
