/* Loading, checking and searching ".ct" code tables, and the paging of the
 * candidates a search found. */
#include "xim/core/code_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kit/regular_file.h"

namespace xim {
namespace {

uint32_t read_le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A pool offset names a text only when a NUL follows it inside the pool.
bool text_in_pool(const std::vector<char>& pool, uint32_t offset) {
  return offset < pool.size() && std::memchr(&pool[offset], '\0', pool.size() - offset) != nullptr;
}

void beep() {
  std::printf("\a");
  std::fflush(stdout);
}

}  // namespace

CodeTable::Load CodeTable::load(const std::string& path) {
  std::string bytes;
  if (!kit::readRegularFile(path.c_str(), &bytes)) return Load::kCannotOpen;
  return load_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

CodeTable::Load CodeTable::load_bytes(const unsigned char* data, size_t size) {
  if (size < kCodeTableMagicSize || std::memcmp(data, kCodeTableMagic, kCodeTableMagicSize) != 0)
    return Load::kBadHeader;
  if (size < kCodeTableHeaderSize) return Load::kInconsistent;
  const uint64_t n = read_le32(data + 25);
  const uint64_t m = read_le32(data + 29);
  // n and m are 64-bit so that the product cannot wrap: n = 0x20000000 gives 8 * n = 0x100000000,
  // which 32 bits would hold as 0.
  if (size != kCodeTableHeaderSize + 8 * n + m) return Load::kInconsistent;

  CodeTable t;
  const unsigned char* index = data + kCodeTableMagicSize + 12;
  uint32_t previous_end = 0;
  for (size_t c = 0; c < kCodeTableIndexEntries; ++c) {
    const unsigned char* e = index + c * kCodeTableIndexEntrySize;
    std::memcpy(t.preedit_[c].data(), e + 1, 7);
    t.preedit_[c][7] = '\0';
    t.ends_[c] = read_le32(e + 8);
    // Ends may repeat but not fall, which keeps the range of each character inside the entries.
    // Ends of 3, 3, 7 give 0x20 the entries 0 to 2, 0x21 none and 0x22 the entries 3 to 6.
    if (t.ends_[c] < previous_end || t.ends_[c] > n) return Load::kInconsistent;
    previous_end = t.ends_[c];
  }
  // With the last end equal to n no entry is left outside the index, so first_char finds a
  // character for each valid i.
  if (previous_end != n) return Load::kInconsistent;

  const unsigned char* entries = data + kCodeTableHeaderSize;
  t.pool_.assign(entries + 8 * n, entries + 8 * n + m);
  t.key_words_.resize(n);
  t.candidates_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t word = read_le32(entries + 8 * i);
    uint32_t text = read_le32(entries + 8 * i + 4);
    if ((word & kKeyWordInPool) && !text_in_pool(t.pool_, word & ~kKeyWordInPool))
      return Load::kInconsistent;
    if (!text_in_pool(t.pool_, text)) return Load::kInconsistent;
    t.key_words_[i] = word;
    t.candidates_[i] = text;
  }
  *this = std::move(t);
  return Load::kOk;
}

// A packed rest holds up to four characters from the high bits down, a zero ending it early: 0x62
// << 21 | 0x63 << 14 unpacks to "bc".
std::string CodeTable::key_rest(int i) const {
  uint32_t word = key_words_[static_cast<size_t>(i)];
  if (word & kKeyWordInPool) return std::string(&pool_[word & ~kKeyWordInPool]);
  std::string rest;
  for (int shift = 21; shift >= 0; shift -= 7) {
    char c = static_cast<char>((word >> shift) & 0x7F);
    if (c == 0) break;
    rest += c;
  }
  return rest;
}

char CodeTable::first_char(int i) const {
  for (size_t c = 0; c < kCodeTableIndexEntries; ++c)
    if (static_cast<uint32_t>(i) < ends_[c]) return static_cast<char>(0x20 + c);
  return '\0';
}

const char* CodeTable::preedit_text(unsigned char c) const {
  if (c < 0x20 || c > 0x7F) return "";
  return preedit_[c - 0x20].data();
}

// Zero means that rest is a prefix of the entry's key rest, so an empty rest matches each entry it
// is tried on.
int CodeTable::match(const char* rest, int i) const {
  uint32_t word = key_words_[static_cast<size_t>(i)];
  const size_t n = std::strlen(rest);
  if (word & kKeyWordInPool) return std::strncmp(rest, &pool_[word & ~kKeyWordInPool], n);
  char packed[5];
  for (int k = 0; k < 4; ++k) packed[k] = static_cast<char>((word >> (21 - 7 * k)) & 0x7F);
  packed[4] = '\0';
  return std::strncmp(rest, packed, n);
}

// Binary search inside the range of the first character; it relies on the entries there being in
// strncmp order of their key rests. An empty range starts with hi below lo and keeps the result 1,
// 0.
void CodeTable::find_candidate(const char* key, int* first, int* last) const {
  *first = 1;
  *last = 0;
  unsigned char c = static_cast<unsigned char>(key[0]);
  if (c < 0x20 || c > 0x7F) return;
  const char* rest = key + 1;
  const int begin = range_begin(c);
  const int end = range_end(c);
  int lo = begin;
  int hi = end - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int r = match(rest, mid);
    if (r == 0) {
      // A hit can land anywhere in the run of matches, so walk out to both ends: a hit on 5 in a
      // run from 4 to 7 gives first 4, last 7.
      int f = mid, l = mid;
      while (f > begin && match(rest, f - 1) == 0) --f;
      while (l < end - 1 && match(rest, l + 1) == 0) ++l;
      *first = f;
      *last = l;
      return;
    }
    if (r > 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // The loop stops before testing a single remaining entry. A match here stands alone, because its
  // neighbours in the range were already found not to match.
  if (lo == hi && lo >= begin && lo < end && match(rest, lo) == 0) *first = *last = lo;
}

void copy_text_cut(char* out, size_t size, const char* text) {
  size_t n = 0;
  while (text[n] != '\0') {
    size_t step = (static_cast<unsigned char>(text[n]) >= 0x80 && text[n + 1] != '\0') ? 2 : 1;
    if (static_cast<unsigned char>(text[n]) >= 0x80 && step == 1) break;  // a lone lead byte
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The count is taken before the cut, so a short out does not change it. With ch 'a' and a word
// packing "bc" the result is 3; a pool word adds no characters and gives 1.
int keylen(uint32_t word, int ch, const char* text, char* out, size_t out_size) {
  std::string s = text;
  s += ' ';
  s += static_cast<char>(ch);
  int count = 0;
  if (!(word & kKeyWordInPool)) {
    for (int shift = 21; shift >= 0; shift -= 7) {
      char c = static_cast<char>((word >> shift) & 0x7F);
      if (c == 0) break;
      s += c;
      ++count;
    }
  }
  copy_text_cut(out, out_size, s.c_str());
  return 1 + count;
}

int make_selections(const CodeTable& table, char* const* cand, int block, int* page_first,
                    int* page_last, int want_len, int ch) {
  int n = *page_last - *page_first + 1;
  if (n <= 0 || *page_first < 0 || *page_last >= table.size()) return 0;
  if (n > 30) n = 30;
  const size_t size = static_cast<size_t>(block);
  // A lone candidate is copied plain, whatever want_len asks.
  if (n == 1) {
    copy_text_cut(cand[0], size, table.candidate(*page_first));
    return 1;
  }
  int copied = 0;
  for (int i = *page_first; i < *page_first + n; ++i) {
    if (want_len == 0) {
      copy_text_cut(cand[copied++], size, table.candidate(i));
    } else {
      char formatted[64];
      if (keylen(table.key_word(i), ch, table.candidate(i), formatted, sizeof formatted) == want_len)
        copy_text_cut(cand[copied++], size, formatted);
    }
  }
  return copied;
}

void first_page(int first, int last, int page_size, int* page_pos, int* page_first, int* page_last) {
  *page_pos = *page_first = first;
  *page_last = (last - first + 1 > page_size) ? first + page_size - 1 : last;
}

void move_search_pointer(int* page_pos, const int* last, const int* first, int* page_last,
                         int* page_first, bool forward, int page_size) {
  // page_pos moves first and is put back if it overshoots. With page size 5 and page_pos now 10:
  // last 10 shows 9 to 10, last 15 shows the six entries 10 to 15, last 16 shows 10 to 14 and
  // leaves two for the next step.
  if (forward) {
    *page_pos += page_size;
    if (*page_pos > *last) {
      *page_pos -= page_size;
      beep();
    } else if (*page_pos == *last) {
      *page_last = *last;
      *page_first = *page_pos - 1;
      beep();
    } else if (*page_pos <= *last - page_size - 1) {
      *page_last += page_size;
      *page_first += page_size;
    } else {
      *page_last = *last;
      *page_first = *page_pos;
    }
  } else {
    *page_pos -= page_size;
    // Going back, the page is rebuilt from page_pos, since the page being left may be short, one
    // entry longer or start one before page_pos.
    if (*page_pos < *first) {
      *page_pos += page_size;
      beep();
    } else {
      *page_last = *page_pos + page_size - 1;
      *page_first = *page_pos;
    }
  }
}

}  // namespace xim
