// The kept mappings of the hanja dictionaries (see hanja_mapping.h).
#include "mrv/ko/hanja_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <mutex>

#include "kit/regular_file.h"

namespace mrv_ko {
namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The mappings of the last few names looked up (the method asks for two,
// the user's dictionary and the system's), most recent first.
class MappingCache {
 public:
  std::shared_ptr<const DictionaryMapping> find(const std::string& path, const struct stat& st) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* s = slot(path);
    if (s == nullptr || !s->map->same_file(st)) return nullptr;
    std::rotate(slots_, s, s + 1);
    return slots_[0].map;
  }

  // The name's earlier mapping is dropped (unmapped once no look-up uses
  // it); without one, the least recently used name's.
  void keep(const std::string& path, std::shared_ptr<const DictionaryMapping> map) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* s = slot(path);
    if (s == nullptr) s = &slots_[kSlots - 1];
    *s = {path, std::move(map)};
    std::rotate(slots_, s, s + 1);
  }

 private:
  static constexpr size_t kSlots = 4;
  struct Slot {
    std::string path;
    std::shared_ptr<const DictionaryMapping> map;
  };
  Slot* slot(const std::string& path) {
    for (Slot& s : slots_)
      if (s.map && s.path == path) return &s;
    return nullptr;
  }

  std::mutex mutex_;
  Slot slots_[kSlots];
};

// Destroyed, and its mappings released, when the method is unloaded.
MappingCache& cache() {
  static MappingCache mappings;
  return mappings;
}

}  // namespace

DictionaryMapping::~DictionaryMapping() {
  if (map_ != nullptr) munmap(map_, size());
}

// A change of the file's mode or owner changes its change time, so a file
// that can no longer be opened is not served from its mapping.
bool DictionaryMapping::same_file(const struct stat& st) const {
  return st.st_dev == st_.st_dev && st.st_ino == st_.st_ino && st.st_size == st_.st_size &&
         same_time(st.st_mtim, st_.st_mtim) && same_time(st.st_ctim, st_.st_ctim);
}

bool DictionaryMapping::settled() const {
  timespec now;
  return clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_sec - st_.st_ctim.tv_sec > 2;
}

std::shared_ptr<const DictionaryMapping> map_dictionary(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0)
    if (auto kept = cache().find(path, st)) return kept;
  int fd = kit::openRegularFile(path.c_str());
  if (fd < 0) return nullptr;
  std::shared_ptr<const DictionaryMapping> map;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    void* p = st.st_size == 0 ? nullptr : mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) map = std::make_shared<const DictionaryMapping>(st, p);
  }
  ::close(fd);
  if (map) cache().keep(path, map);
  return map;
}

}  // namespace mrv_ko
