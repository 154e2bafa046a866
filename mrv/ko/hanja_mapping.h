// Mappings of the hanja dictionary files. Every look-up names its
// dictionary anew; the file's mapping is kept while the name shows the same
// file (device, inode, size, modification and change times), so the 5 MB
// system dictionary is not opened and mapped once per word, while a
// changed, replaced or removed file is seen at the next look-up.
#ifndef MRV_KO_HANJA_MAPPING_H
#define MRV_KO_HANJA_MAPPING_H

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mrv_ko {

class DictionaryMapping {
 public:
  // `map` holds st.st_size bytes (null for an empty file).
  DictionaryMapping(const struct stat& st, void* map) : st_(st), map_(map) {}
  DictionaryMapping(const DictionaryMapping&) = delete;
  DictionaryMapping& operator=(const DictionaryMapping&) = delete;
  ~DictionaryMapping();

  const unsigned char* bytes() const { return static_cast<const unsigned char*>(map_); }
  size_t size() const { return static_cast<size_t>(st_.st_size); }
  bool same_file(const struct stat& st) const;

  // The file last changed (its change time, which every write and every
  // change of mode or times sets) more than two seconds ago, so any later
  // change shows in same_file() even where timestamps are coarse: a table
  // derived from the bytes now stays true while same_file() holds.
  bool settled() const;

  // A table the reader derives from the bytes, made by `build` at the first
  // call and kept with the mapping; only for a settled file.
  template <typename Build>
  const std::vector<uint32_t>& derived(Build build) const {
    std::call_once(derived_once_, [&] { derived_ = build(*this); });
    return derived_;
  }

 private:
  struct stat st_;
  void* map_;
  mutable std::once_flag derived_once_;
  mutable std::vector<uint32_t> derived_;
};

// The mapping of the regular file `path`; null when it cannot be opened,
// is no regular file or cannot be mapped.
std::shared_ptr<const DictionaryMapping> map_dictionary(const std::string& path);

}  // namespace mrv_ko

#endif
