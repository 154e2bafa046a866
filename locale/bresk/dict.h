// The Thai word dictionary, mapped once a process and shared by every open
// handle (reference-counted), validated when it is mapped.
//
// File layout (32-bit little-endian integers):
//   0           magic 4413
//   4           num, the number of words
//   8           num + 1 offsets from the start of the file; word i lies
//               from offset i up to offset i + 1
//   after them  the words, TIS-620 bytes without terminators, in memcmp order
// Word 0 is never reported as found: the searches use 0 for "none".
#ifndef LOCALE_BRESK_DICT_H
#define LOCALE_BRESK_DICT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit::bresk {

inline constexpr uint32_t kDictMagic = 4413;

struct WordView {
  const unsigned char *bytes;
  size_t size;
};

class Dictionary {
 public:
  // Maps `path` or takes one more reference on the mapping already made.
  // false with errno EINVAL when the file is missing or not a dictionary.
  static bool acquire(const std::string &path);
  static void release();
  static bool mapped();
  static int count();  // num; 0 when nothing is mapped
  // Word i for 0 <= i < count(); an empty view otherwise.
  static WordView word(int i);
  // Every word is made of Thai bytes only (a syllable class of its own in
  // _ThaiState), so no word reaches across a byte of class 0.
  static bool words_are_thai();
  // The length of the longest word.
  static size_t longest();
  // Changes with every new mapping.
  static unsigned generation();
};

// memcmp order over the shorter length, ties broken by length.
int compare_key(const unsigned char *key, size_t len, WordView w);
// memcmp order of the key against the word's first `len` bytes: 0 when the
// word begins with the key.
int compare_prefix(const unsigned char *key, size_t len, WordView w);

}  // namespace kit::bresk

#endif
