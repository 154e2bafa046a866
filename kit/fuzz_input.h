// For the libFuzzer targets: the input written to a file of the run's
// working directory, for readers that take a path, or handed over as a
// stdio stream, for readers that take one.
#ifndef KIT_FUZZ_INPUT_H
#define KIT_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kit {

// False when the file cannot be written (the input is then skipped).
inline bool writeFuzzInput(const char* path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool whole = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && whole;
}

// Calls read(stream) on the input as a read-only stream; nothing happens
// when no stream opens (an empty input).
template <typename Read>
void readFuzzStream(const uint8_t* data, size_t size, Read read) {
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (f == nullptr) return;
  read(f);
  std::fclose(f);
}

}  // namespace kit

#endif
