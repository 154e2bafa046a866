// Frequency pre-pass of the GBK writers.
#include "print/tolgrin/code_counts.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace tolgrin {

std::vector<uint32_t> frequentCodes(std::FILE* in, size_t fileSize, bool withSingleBytes,
                                    size_t keep) {
  const size_t capacity = fileSize < kMaxCountedCodes ? fileSize : kMaxCountedCodes;
  std::vector<CodeCount> table;
  try {
    table.reserve(capacity);
  } catch (const std::bad_alloc&) {
    // The filters' own message on the printer stream; the job ends there.
    std::fputs("Out of memory !\n", stdout);
    std::exit(0);
  }
  auto count = [&](uint32_t code) {
    for (CodeCount& e : table) {
      if (e.code == code) {
        ++e.count;
        return;
      }
    }
    if (table.size() < capacity) table.push_back({code, 1});
  };
  int c;
  while ((c = std::getc(in)) != EOF) {
    if (c >= 0x80) {
      const int next = std::getc(in);
      count(static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(next == EOF ? 0xFF : next));
      if (next == EOF) break;
    } else if (withSingleBytes && c >= 0x21 && c <= 0x7E) {
      count(static_cast<uint32_t>(c));
    }
  }
  // Exchange sort of the first m positions by descending count.
  const size_t m = table.size() < keep ? table.size() : keep;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = i + 1; j < table.size(); ++j) {
      if (table[i].count < table[j].count) std::swap(table[i], table[j]);
    }
  }
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < m; ++i) {
    if (table[i].count > 1) codes.push_back(table[i].code);
  }
  return codes;
}

}  // namespace tolgrin
