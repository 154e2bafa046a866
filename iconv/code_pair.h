// The sorted code-pair tables of the Chinese converters and their search.
#ifndef ICONV_CODE_PAIR_H
#define ICONV_CODE_PAIR_H

#include <cstddef>
#include <cstdint>

struct code_pair {
  std::uint32_t key;    // lead * 256 + trail of the input character
  std::uint32_t value;  // the output character, high byte written first
};

// Index of key in table[0..entries), or -1.
inline long binsearch(std::uint32_t key, const code_pair* table, std::size_t entries) {
  long low = 0, high = static_cast<long>(entries) - 1;
  while (low <= high) {
    const long middle = (low + high) / 2;
    if (key < table[middle].key)
      high = middle - 1;
    else if (key == table[middle].key)
      return middle;
    else
      low = middle + 1;
  }
  return -1;
}

#endif
