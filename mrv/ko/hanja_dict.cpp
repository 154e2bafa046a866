// Reader of the hanja dictionary files.  The file is mapped (the mapping is
// kept while the file stays the same, hanja_mapping.h) and every
// offset and length is checked against its size; a walk visits each node at
// most once per possible position, so a chain that loops ends.
#include "mrv/ko/hanja_dict.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "kit/root.h"
#include "mrv/ko/hanja_mapping.h"

namespace mrv_ko {
namespace {

constexpr size_t kMaxPath = 1024;
constexpr size_t kNodeOverhead = 4;  // type byte and next offset

struct Node {
  bool key = false;
  size_t length = 0;
  const unsigned char* text = nullptr;
  uint32_t next = 0;
};

class DictionaryFile {
 public:
  // Maps the file (or takes its kept mapping); an empty file holds no words.
  bool load(const std::string& path) {
    map_ = map_dictionary(path);
    if (!map_) return false;
    size_ = map_->size();
    bytes_ = map_->bytes();
    return true;
  }
  explicit DictionaryFile(const DictionaryMapping& map) : size_(map.size()), bytes_(map.bytes()) {}
  DictionaryFile() = default;

  const DictionaryMapping& mapping() const { return *map_; }

  // get_int8: a 3-byte offset at `at`, or 0 past the end.
  uint32_t int8_at(size_t at) const {
    if (at > size_ || size_ - at < 3) return 0;
    return static_cast<uint32_t>(bytes_[at] << 16 | bytes_[at + 1] << 8 | bytes_[at + 2]);
  }

  // get_table: the first offset of a bucket's chain.
  uint32_t table(unsigned bucket) const { return int8_at(kTableOffset + 3 * size_t{bucket}); }

  // Reads the node at `offset`; false when it runs past the end.
  bool node(uint32_t offset, Node* n) const {
    if (offset == 0 || offset >= size_) return false;
    unsigned char type = bytes_[offset];
    n->key = type & 0x80;
    n->length = type & 0x7F;
    if (size_ - offset - 1 < n->length + 3) return false;
    n->text = bytes_ + offset + 1;
    n->next = int8_at(offset + 1 + n->length);
    return true;
  }

  // Upper bound on the nodes one walk can visit without repeating.
  size_t max_steps() const { return size_ / kNodeOverhead + 1; }

 private:
  std::shared_ptr<const DictionaryMapping> map_;
  size_t size_ = 0;
  const unsigned char* bytes_ = nullptr;
};

// Brent's cycle detection over a chain of offsets, in constant memory.
class LoopGuard {
 public:
  // True when `offset` closes a loop of the chain walked so far.
  bool revisits(uint32_t offset) {
    if (offset == saved_) return true;
    if (++steps_ == power_) {
      saved_ = offset;
      power_ *= 2;
      steps_ = 0;
    }
    return false;
  }

 private:
  uint32_t saved_ = 0;
  size_t power_ = 1, steps_ = 0;
};

// The offsets one walk has visited: a word's hanja are few, so the first
// ones are kept inline and only a long walk allocates.
class VisitedNodes {
 public:
  // False when `offset` was visited before.
  bool insert(uint32_t offset) {
    if (std::find(inline_, inline_ + used_, offset) != inline_ + used_) return false;
    if (used_ < kInline) {
      inline_[used_++] = offset;
      return true;
    }
    return more_.insert(offset).second;
  }

 private:
  static constexpr size_t kInline = 32;
  uint32_t inline_[kInline];
  size_t used_ = 0;
  std::unordered_set<uint32_t> more_;
};

// Visits the key nodes of a bucket's chain in chain order, as a look-up
// walks it, until `visit` says stop (its offset is returned, else 0). The
// walk ends at offset 0, at a node that runs past the end and at a loop.
template <typename Visit>
uint32_t walk_keys(const DictionaryFile& file, unsigned bucket, Visit visit) {
  uint32_t offset = file.table(bucket);
  Node n;
  LoopGuard loop;
  for (size_t steps = 0; offset != 0 && steps < file.max_steps(); ++steps) {
    if (loop.revisits(offset) || !file.node(offset, &n)) return 0;
    if (n.key && visit(n)) return offset;
    offset = n.next;
  }
  return 0;
}

uint32_t text_hash(const unsigned char* text, size_t length) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < length; ++i) h = (h ^ text[i]) * 16777619u;
  return h;
}

// The key index of a mapping: an open-addressing table (0 marks a free
// slot) of the key node a look-up of each text finds, the first key node
// with that text in the chain of the text's own bucket. Nodes a look-up
// cannot reach (in another bucket's chain, after an earlier one of the same
// text, past the end of a broken chain) are not in it.
std::vector<uint32_t> build_key_index(const DictionaryMapping& map) {
  const DictionaryFile file(map);
  std::vector<uint32_t> keys;
  for (unsigned bucket = 0; bucket < kBuckets; ++bucket) {
    walk_keys(file, bucket, [&](const Node& n) {
      char word[128];
      std::memcpy(word, n.text, n.length);
      word[n.length] = '\0';
      if (std::strlen(word) == n.length && hash(word) == bucket)
        keys.push_back(static_cast<uint32_t>(n.text - map.bytes() - 1));
      return false;
    });
  }
  size_t capacity = 16;
  while (capacity < 2 * keys.size()) capacity *= 2;
  std::vector<uint32_t> table(capacity, 0);
  Node n, other;
  for (uint32_t offset : keys) {
    if (!file.node(offset, &n)) continue;
    for (size_t i = text_hash(n.text, n.length) & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
      if (table[i] == 0) {
        table[i] = offset;
        break;
      }
      if (!file.node(table[i], &other)) continue;
      if (other.length == n.length && std::memcmp(other.text, n.text, n.length) == 0) break;  // the first stays
    }
  }
  return table;
}

// get_hangulnode: the offset of the key node whose whole text is `word`,
// the first in the chain of the word's bucket. A file that has just changed
// may change again within its timestamp's tick: its chain is walked.
uint32_t get_hangulnode(const DictionaryFile& file, const char* word) {
  const size_t word_length = std::strlen(word);
  if (!file.mapping().settled()) {
    return walk_keys(file, hash(word), [&](const Node& n) {
      return n.length == word_length && std::memcmp(n.text, word, word_length) == 0;
    });
  }
  const auto* text = reinterpret_cast<const unsigned char*>(word);
  const std::vector<uint32_t>& table = file.mapping().derived(build_key_index);
  const size_t mask = table.size() - 1;
  Node n;
  for (size_t i = text_hash(text, word_length) & mask; table[i] != 0; i = (i + 1) & mask) {
    if (!file.node(table[i], &n)) return 0;
    if (n.length == word_length && std::memcmp(n.text, word, word_length) == 0) return table[i];
  }
  return 0;
}

bool join(std::string* out, const char* dir, const char* name) {
  size_t needed = std::strlen(dir) + 1 + std::strlen(name);
  if (needed >= kMaxPath) return false;
  *out = std::string(dir) + "/" + name;
  return true;
}

}  // namespace

unsigned hash(const char* word) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  uint32_t sum = 0;
  while (*p) {
    unsigned b0 = p[0], b1 = p[1];
    sum += (((b0 & 0x7F) << 7) | (b1 & 0x7F)) * 9u;
    if (!b1) break;
    p += 2;
  }
  return (sum >> 3) % kBuckets;
}

std::string get_dicname(int dictionary) {
  std::string name;
  const std::string system_dir = kit::rooted("/usr/lib/mrv/ko.UTF-8");
  switch (dictionary) {
    case kUserDictionary: {
      const char* home = std::getenv("HOME");
      const char* user = std::getenv("USRDICNAME");
      if (user && user[0] == '/') {
        if (std::strlen(user) >= kMaxPath) return "";
        return user;
      }
      // Without HOME there is no user dictionary (rather than reading the
      // system one a second time).
      if (!home) return "";
      if (!join(&name, home, user ? user : ".usrhjd")) return "";
      return name;
    }
    case kSystemDictionary: {
      const char* sys = std::getenv("SYSDICNAME");
      if (sys && sys[0] == '/') {
        if (std::strlen(sys) >= kMaxPath) return "";
        return sys;
      }
      if (!join(&name, system_dir.c_str(), sys ? sys : "syshjd")) return "";
      return name;
    }
    case kEmptyDictionary:
      return "nulhjd";
    default:
      return "";
  }
}

int get_hanja_from_file(const std::string& path, const char* word, int skip, int max, int* count,
                        char (*results)[kHanjaEntry]) {
  *count = 0;
  DictionaryFile file;
  if (path.empty() || !file.load(path)) return -1;
  uint32_t offset = get_hangulnode(file, word);
  if (offset == 0) return 0;
  Node n;
  file.node(offset, &n);
  offset = n.next;
  int number = 0;
  // A word's hanja are few: remember each node, so a loop adds nothing twice.
  VisitedNodes visited;
  while (offset != 0 && *count < max && visited.insert(offset)) {
    if (!file.node(offset, &n) || n.key) break;
    ++number;
    // Hanja longer than an entry holds are skipped rather than cut.
    if (number > skip && *count < max && n.length <= kMaxHanjaText) {
      std::memcpy(results[*count], n.text, n.length);
      results[*count][n.length] = '\0';
      ++*count;
    }
    offset = n.next;
  }
  return *count;
}

int GetHanjaWord(int dictionary, const char* word, int skip, int max, int* count,
                 char (*results)[kHanjaEntry]) {
  return get_hanja_from_file(get_dicname(dictionary), word, skip, max, count, results);
}

void put_int8(unsigned char* out, uint32_t offset) {
  out[0] = static_cast<unsigned char>(offset >> 16);
  out[1] = static_cast<unsigned char>(offset >> 8);
  out[2] = static_cast<unsigned char>(offset);
}

}  // namespace mrv_ko
