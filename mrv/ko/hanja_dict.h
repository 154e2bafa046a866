// Hanja dictionaries of the Korean method: on-disk hash tables of EUC-KR
// hangul words, each followed by its hanja words.
//
//   offset 0    "HWDICTIONARY"
//   offset 12   1991 bucket entries, 3-byte big-endian offsets (0: empty)
//   nodes       type/length byte (bit 7: key node; bits 6-0: length n),
//               n bytes of EUC-KR text, 3-byte offset of the next node
#ifndef MRV_KO_HANJA_DICT_H
#define MRV_KO_HANJA_DICT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace mrv_ko {

inline constexpr unsigned kBuckets = 1991;
inline constexpr size_t kTableOffset = 12;
inline constexpr size_t kMaxKeyText = 63;
inline constexpr size_t kMaxHanjaText = 64;
inline constexpr size_t kHanjaEntry = kMaxHanjaText + 1;

enum Dictionary { kUserDictionary = 0, kSystemDictionary = 1, kEmptyDictionary = 2 };

// The bucket of a word.
unsigned hash(const char* word);

// The file name of a dictionary, or "" when it has none (no HOME for the
// user dictionary) or the name does not fit.
std::string get_dicname(int dictionary);

// Collects up to `max` hanja of `word` after skipping `skip`, each a
// NUL-terminated EUC-KR text in an entry of kHanjaEntry bytes.  Returns the
// count (also stored in *count), or -1 when the dictionary cannot be opened.
int GetHanjaWord(int dictionary, const char* word, int skip, int max, int* count,
                 char (*results)[kHanjaEntry]);

// The same on a named file.
int get_hanja_from_file(const std::string& path, const char* word, int skip, int max, int* count,
                        char (*results)[kHanjaEntry]);

// Writes a 3-byte offset (most significant byte first) into `out`.
void put_int8(unsigned char* out, uint32_t offset);

}  // namespace mrv_ko

#endif
