// libFuzzer target over the font and CMap inspection: arbitrary bytes as a
// file whose name the first byte chooses (the type test looks at the
// extension), typed, then read by the CIDSystemInfo line scanner and the
// token scanners of CID fonts and CMaps; what they throw is what their
// callers catch.
#include <cstddef>
#include <cstdint>

#include "kit/fuzz_input.h"
#include "tessel/pscontrol/inspect.h"

using namespace tessel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kNames[] = {"fuzz-input.ttf", "fuzz-input.pfa", "fuzz-input.pfb",
                                       "fuzz-input.t42", "fuzz-input"};
  const char* path = kNames[data[0] % 5];
  if (!kit::writeFuzzInput(path, data + 1, size - 1)) return 0;
  try {
    file f(filename(path), file::readonly);
    GetFontType(f);
    string registry(""), ordering(""), supplement(""), name("");
    GetCIDInfo(file(filename(path), file::readonly), registry, ordering, supplement, name);
    GetCMapInfo(file(filename(path), file::readonly), registry, ordering, supplement, name);
  } catch (const file::fileerror&) {
  }
  filename fn(path);
  string name(""), registry(""), ordering(""), text("");
  int supplement = 0;
  try {
    GetCIDProps(fn, name, registry, ordering, supplement, text);
  } catch (int) {
  } catch (const PSScanner::scanerror&) {
  } catch (const file::fileerror&) {
  }
  try {
    GetCMapProps(fn, name, registry, ordering, supplement, text);
  } catch (int) {
  } catch (const PSScanner::scanerror&) {
  } catch (const file::fileerror&) {
  }
  return 0;
}
