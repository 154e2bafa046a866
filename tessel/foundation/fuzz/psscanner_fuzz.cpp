// libFuzzer target over the PostScript tokenizer: arbitrary bytes as a
// source file, scanned token by token to its end or its first scan error,
// then again through the skipping calls.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/fuzz_input.h"
#include "tessel/foundation/psscanner.h"

using namespace tessel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.ps";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  try {
    PSScanner scanner{filename(path)};
    PSScanner::psToken token;
    while (scanner.getToken(token) != PSScanner::EndOfInput) {
    }
  } catch (const PSScanner::scanerror&) {
  }
  try {
    PSScanner scanner{filename(path)};
    while (scanner.skipUntilSlash() && scanner.skipUntilName("def")) {
    }
  } catch (const PSScanner::scanerror&) {
  }
  return 0;
}
