// Table-driven words for numeric ELF fields: {value, word} pairs and one
// lookup, so every listing prints its -v words the same way.
#ifndef DUMP_SRC_WORDS_H
#define DUMP_SRC_WORDS_H

#include <cstddef>
#include <cstdint>

namespace dumper {

struct Word {
  uint64_t value;
  const char* word;
};

template <size_t N>
const char* word_for(const Word (&table)[N], uint64_t value) {
  for (const Word& w : table)
    if (w.value == value) return w.word;
  return nullptr;
}

}  // namespace dumper

#endif
