// For the libFuzzer targets of readers that take a path: the input written
// to a file of the run's working directory.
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

}  // namespace kit

#endif
