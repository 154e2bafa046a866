// Mapping, validation and searches of the Thai word dictionary (see dict.h).
#include "locale/bresk/dict.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/regular_file.h"
#include "locale/bresk/bresk.h"

namespace kit::bresk {
namespace {

// The process-wide mapping (the text-boundary layer does not lock it).
struct Mapping {
  const unsigned char *addr = nullptr;
  size_t size = 0;
  uint32_t magic = 0;
  uint32_t num = 0;
  bool thai_words = false;
  size_t longest = 0;
  // The other fields mean something only while this is above zero. The last release puts the whole
  // record back to zeros, so `count()` and `longest()` then answer 0.
  int refs = 0;
} g_dict;
// Not reset on release, so boundaries remembered under an earlier mapping do not pass for current
// ones, even if the next mapping lands at the same address.
unsigned g_generation = 0;

constexpr size_t kHeaderSize = 8;

// Assembled byte by byte, so neither the host's byte order nor the alignment of `p` matters.
uint32_t read_le32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// `i` may equal num: that last entry is the end of the last word. Widening to `size_t` comes
// before the multiplication, which could wrap in 32 bits.
uint32_t offset_at(const unsigned char *addr, uint32_t i) { return read_le32(addr + kHeaderSize + 4 * size_t{i}); }

// Everything a search may later rely on is checked here, once.
bool valid(const unsigned char *addr, size_t size) {
  if (size < kHeaderSize || read_le32(addr) != kDictMagic) return false;
  const uint32_t num = read_le32(addr + 4);
  if (num == 0 || num >= 0x7FFFFFFFu) return false;  // indexes are ints
  // One entry more than there are words: with num = 3 the table ends at 8 + 4 * 4 = 24, the lowest
  // offset a word may have.
  const size_t table_end = kHeaderSize + 4 * (size_t{num} + 1);
  if (table_end > size) return false;
  uint32_t prev = static_cast<uint32_t>(table_end);
  for (uint32_t i = 0; i <= num; ++i) {
    const uint32_t off = offset_at(addr, i);
    // Offsets may repeat (an empty word) but not fall, so the subtraction `to - from` in `word()`
    // cannot wrap and no word leaves the file.
    if (off < prev || off > size) return false;
    prev = off;
  }
  return true;
}

// Run once a mapping, over every byte of the words.
bool only_thai_bytes(const unsigned char *addr) {
  const uint32_t num = read_le32(addr + 4);
  // Words lie end to end, so one pass from the first offset to the last covers them all.
  for (uint32_t i = offset_at(addr, 0), end = offset_at(addr, num); i < end; ++i)
    if (addr[i] < 0x80 || _ThaiState[addr[i]] == 0) return false;
  return true;
}

// The word breaker uses this to bound how far past a syllable's start a dictionary lookup can have
// read.
size_t longest_word(const unsigned char *addr) {
  const uint32_t num = read_le32(addr + 4);
  size_t longest = 0;
  for (uint32_t i = 0; i < num; ++i) longest = std::max<size_t>(longest, offset_at(addr, i + 1) - offset_at(addr, i));
  return longest;
}

}  // namespace

bool Dictionary::acquire(const std::string &path) {
  // While a mapping exists `path` is not looked at: the caller shares whatever was mapped first.
  if (g_dict.refs > 0) {
    ++g_dict.refs;
    return true;
  }
  const int fd = kit::openRegularFile(path.c_str());
  if (fd < 0) {
    errno = EINVAL;
    return false;
  }
  struct stat st {};
  void *addr = MAP_FAILED;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    addr = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  // `addr` is still MAP_FAILED if fstat failed or the file is empty or not regular, so this one
  // test covers those cases and a failed mmap. A mapping outlives the closing of its descriptor.
  if (addr == MAP_FAILED) {
    errno = EINVAL;
    return false;
  }
  const auto *bytes = static_cast<const unsigned char *>(addr);
  const size_t size = static_cast<size_t>(st.st_size);
  if (!valid(bytes, size)) {
    munmap(addr, size);
    errno = EINVAL;
    return false;
  }
  // The values follow the member order of `Mapping`. The last two scans trust the offset table, so
  // they must come after `valid()`.
  g_dict = {bytes, size, read_le32(bytes), read_le32(bytes + 4), only_thai_bytes(bytes), longest_word(bytes), 1};
  ++g_generation;
  return true;
}

void Dictionary::release() {
  // Without this an unmatched release would take the count below zero.
  if (g_dict.refs == 0) return;
  if (--g_dict.refs > 0) return;
  // Views handed out by `word()` point into this memory and die with it.
  munmap(const_cast<unsigned char *>(g_dict.addr), g_dict.size);
  g_dict = {};
}

bool Dictionary::mapped() { return g_dict.refs > 0; }

int Dictionary::count() { return static_cast<int>(g_dict.num); }

bool Dictionary::words_are_thai() { return g_dict.refs > 0 && g_dict.thai_words; }

size_t Dictionary::longest() { return g_dict.longest; }

unsigned Dictionary::generation() { return g_generation; }

WordView Dictionary::word(int i) {
  if (g_dict.refs == 0 || i < 0 || static_cast<uint32_t>(i) >= g_dict.num) return {nullptr, 0};
  const uint32_t from = offset_at(g_dict.addr, static_cast<uint32_t>(i));
  const uint32_t to = offset_at(g_dict.addr, static_cast<uint32_t>(i) + 1);
  return {g_dict.addr + from, to - from};
}

int compare_key(const unsigned char *key, size_t len, WordView w) {
  const size_t common = std::min(len, w.size);
  // An empty view has a null pointer, so memcmp is skipped when there is nothing to compare.
  const int c = common == 0 ? 0 : std::memcmp(key, w.bytes, common);
  if (c != 0) return c;
  return len < w.size ? -1 : len > w.size ? 1 : 0;
}

int compare_prefix(const unsigned char *key, size_t len, WordView w) {
  const size_t common = std::min(len, w.size);
  const int c = common == 0 ? 0 : std::memcmp(key, w.bytes, common);
  // Several words can compare equal: a 2-byte key gives 0 for every word that starts with it, so a
  // search may return any of them.
  if (c != 0 || w.size >= len) return c;
  return 1;  // the word is a shorter prefix of the key: the key sorts after it
}

}  // namespace kit::bresk

using kit::bresk::compare_key;
using kit::bresk::compare_prefix;
using kit::bresk::Dictionary;

namespace {

constexpr int kStaticProbes = 100;
constexpr int kCheckProbes = 24;

using WordCompare = int (*)(const unsigned char *key, size_t len, kit::bresk::WordView w);

// Binary search in [lo, hi] for a word `compare` finds equal to the key, as
// the dictionary's searches make it: the bounds move to the midpoint, the
// search gives up when the midpoint repeats or after `probes` probes.
int midpoint_search(WordCompare compare, const unsigned char *key, int len, int lo, int hi, int probes) {
  int last_mid = -1;
  for (int probe = 0; probe < probes; ++probe) {
    const int mid = lo + (hi - lo) / 2;
    // Stopping on a repeated midpoint ends the search: with lo = 5 and hi = 6 the midpoint is 5,
    // and moving lo to 5 changes nothing. Index 0 doubles as "not found", so reaching it ends the
    // search as well.
    if (mid == 0 || mid == last_mid) return 0;
    last_mid = mid;
    const int c = compare(key, static_cast<size_t>(len), Dictionary::word(mid));
    if (c == 0) return mid;
    if (c < 0) hi = mid;
    else lo = mid;
  }
  return 0;
}

// `hi` must not be negative; callers ensure that by first checking 0 <= start <= hi.
int clip(long v, int hi) { return static_cast<int>(std::clamp<long>(v, 0, hi)); }

// Searches name num itself as their upper bound: the midpoint never reaches
// it, so the last word stays within reach. Nothing beyond num is searched.
int last_index(int hi) { return std::min(hi, Dictionary::count()); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int find_static(const unsigned char *key, int len, int lo, int hi) {
  hi = last_index(hi);
  if (key == nullptr || len < 2 || lo < 0 || lo > hi || lo + (hi - lo) / 2 == 0) return 0;
  return midpoint_search(compare_prefix, key, len, lo, hi, kStaticProbes);
}

extern "C" __attribute__((visibility("default"))) int find_dynamic(const unsigned char *key, int len, int start,
                                                                  int hi) {
  hi = last_index(hi);
  if (key == nullptr || len < 2 || start < 0 || start > hi) return 0;
  // The word breaker lengthens its key by one byte at a time and passes the previous hit as
  // `start`, which often still matches.
  const int c = compare_prefix(key, static_cast<size_t>(len), Dictionary::word(start));
  if (c == 0) return start;
  // The window leans to the side where the key sorts: from start = 1000, a smaller key is sought
  // in 488 to 1032, a larger one in 968 to 1512. Matches outside it are not found.
  const int lo = clip(c < 0 ? long{start} - 512 : long{start} - 32, hi);
  const int top = clip(c < 0 ? long{start} + 32 : long{start} + 512, hi);
  if (lo > top || lo + (top - lo) / 2 == 0) return 0;
  return midpoint_search(compare_prefix, key, len, lo, top, kStaticProbes);
}

extern "C" __attribute__((visibility("default"))) int checkword(const unsigned char *key, int len, int start, int hi) {
  hi = last_index(hi);
  if (key == nullptr || len < 2 || start < 0 || start > hi) return 0;
  if (compare_key(key, static_cast<size_t>(len), Dictionary::word(start)) == 0) return start;
  // Unlike the prefix searches this needs the whole word to equal the key. The window is even on
  // both sides, and wider for keys of 2 or 3 bytes.
  const int span = len < 4 ? 256 : 128;
  const int lo = clip(long{start} - span, hi);
  const int top = clip(long{start} + span, hi);
  return midpoint_search(compare_key, key, len, lo, top, kCheckProbes);
}
