// Reader of the hanja dictionary files.  The file is mapped and every
// offset and length is checked against its size; a walk visits each node at
// most once per possible position, so a chain that loops ends.
#include "mrv/ko/hanja_dict.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "kit/root.h"
#include "mrv/common/regular_file.h"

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
  DictionaryFile() = default;
  DictionaryFile(const DictionaryFile&) = delete;
  DictionaryFile& operator=(const DictionaryFile&) = delete;
  ~DictionaryFile() {
    if (map_) munmap(map_, size_);
  }

  // Maps the whole file read-only; an empty file holds no words.
  bool load(const std::string& path) {
    int fd = mrv_files::open_regular(path);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && st.st_size > 0) {
      void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p == MAP_FAILED) {
        ok = false;
      } else {
        map_ = p;
        size_ = static_cast<size_t>(st.st_size);
        bytes_ = static_cast<const unsigned char*>(p);
      }
    }
    ::close(fd);
    return ok;
  }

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
  void* map_ = nullptr;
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

// get_hangulnode: the offset of the key node whose whole text is `word`.
uint32_t get_hangulnode(const DictionaryFile& file, const char* word) {
  size_t word_length = std::strlen(word);
  uint32_t offset = file.table(hash(word));
  Node n;
  LoopGuard loop;
  for (size_t steps = 0; offset != 0 && steps < file.max_steps(); ++steps) {
    if (loop.revisits(offset) || !file.node(offset, &n)) return 0;
    if (n.key && n.length == word_length && std::memcmp(n.text, word, word_length) == 0)
      return offset;
    offset = n.next;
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
  std::unordered_set<uint32_t> visited;
  while (offset != 0 && *count < max && visited.insert(offset).second) {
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
