/* The ".ct" code table: keys typed in 7-bit characters mapped to candidate
 * texts, with a 96-entry index by first key character, packed key rests and
 * a text pool.  Layout (little-endian, no padding):
 *
 *   0     25      "<input method code table>"
 *   25    4       N key entries
 *   29    4       M pool bytes
 *   33    4       unused
 *   37    96x12   index: [0] unused, [1..7] preedit text, [8..11] end(c)
 *   1189  8xN     entries: key word (bit 31: pool offset of the key rest,
 *                 else four 7-bit characters), pool offset of the candidate
 *   ...   M       pool of NUL-terminated texts
 *
 * A table is checked whole when it is loaded; searches trust it after that. */
#ifndef XIM_CORE_CODE_TABLE_H
#define XIM_CORE_CODE_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xim {

inline constexpr char kCodeTableMagic[] = "<input method code table>";
inline constexpr size_t kCodeTableMagicSize = 25;
inline constexpr size_t kCodeTableIndexEntries = 96;  // first characters 0x20..0x7F
inline constexpr size_t kCodeTableIndexEntrySize = 12;
inline constexpr size_t kCodeTableHeaderSize =
    kCodeTableMagicSize + 12 + kCodeTableIndexEntries * kCodeTableIndexEntrySize;
inline constexpr uint32_t kKeyWordInPool = 0x80000000u;

class CodeTable {
 public:
  enum class Load { kOk, kCannotOpen, kBadHeader, kInconsistent };

  // Replaces the table only when the whole file is sound.
  Load load(const std::string& path);
  Load load_bytes(const unsigned char* data, size_t size);

  int size() const { return static_cast<int>(candidates_.size()); }

  // All entries whose key begins with `key`; empty as first 1, last 0.
  void find_candidate(const char* key, int* first, int* last) const;
  // strncmp of `rest` with the key rest of entry i over strlen(rest) bytes.
  int match(const char* rest, int i) const;
  const char* candidate(int i) const { return &pool_[candidates_[static_cast<size_t>(i)]]; }
  // The text standing for first character c in the preedit.
  const char* preedit_text(unsigned char c) const;
  // The key rest of entry i (without its first character).
  std::string key_rest(int i) const;
  uint32_t key_word(int i) const { return key_words_[static_cast<size_t>(i)]; }
  // The first character of entry i's key.
  char first_char(int i) const;

 private:
  // end(c) for c = 0x20 + index; entries of c run from end(c - 1) to end(c) - 1.
  int range_begin(unsigned char c) const { return c == 0x20 ? 0 : static_cast<int>(ends_[c - 0x21]); }
  int range_end(unsigned char c) const { return static_cast<int>(ends_[c - 0x20]); }

  std::array<uint32_t, kCodeTableIndexEntries> ends_{};
  std::array<std::array<char, 8>, kCodeTableIndexEntries> preedit_{};
  std::vector<uint32_t> key_words_;
  std::vector<uint32_t> candidates_;
  std::vector<char> pool_;
};

// One page of candidates into the candidate blocks (each `block` bytes), cut
// on a character boundary; returns the number copied.  want_len 0 copies
// the texts; otherwise only entries whose keylen equals want_len, formatted.
int make_selections(const CodeTable& table, char* const* cand, int block, int* page_first,
                    int* page_last, int want_len, int ch);
// The candidate, a space, ch and the packed key characters; 1 + their count.
int keylen(uint32_t word, int ch, const char* text, char* out, size_t out_size);
// Next (forward) or previous page of size page_size; beeps at either end.
void move_search_pointer(int* page_pos, const int* last, const int* first, int* page_last,
                         int* page_first, bool forward, int page_size);
// The first page after a search.
void first_page(int first, int last, int page_size, int* page_pos, int* page_first, int* page_last);
// Copies at most size - 1 bytes of text, never splitting a two-byte character.
void copy_text_cut(char* out, size_t size, const char* text);

}  // namespace xim

#endif
