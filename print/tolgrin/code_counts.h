// The frequency pre-pass of both GBK writers: the codes of a file counted
// in a table of at most 5120 entries, the most used ones moved to the front.
#ifndef PRINT_TOLGRIN_CODE_COUNTS_H
#define PRINT_TOLGRIN_CODE_COUNTS_H

#include <cstdint>
#include <cstdio>
#include <vector>

namespace tolgrin {

constexpr size_t kMaxCountedCodes = 5120;

struct CodeCount {
  uint32_t code;
  uint32_t count;
};

// Counts the codes of the whole file: a byte of 0x80 or above with the byte
// after it, and, when withSingleBytes, the bytes 0x21 to 0x7E. Returns the
// codes used more than once among the `keep` most frequent, most used first.
std::vector<uint32_t> frequentCodes(std::FILE* in, size_t fileSize, bool withSingleBytes,
                                    size_t keep);

}  // namespace tolgrin

#endif
