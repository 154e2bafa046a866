// A scratch directory for one test: a new name from mkdtemp in $TMPDIR (or
// /tmp), removed with everything in it when the object goes. Tests take
// their files from one of these, never a fixed name in /tmp, so that a
// name left by another run (or squatted by anyone) cannot change the
// result, and nothing stays behind.
#ifndef KIT_SCRATCH_DIR_H
#define KIT_SCRATCH_DIR_H

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kit {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "kit-test") {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The full name of an entry of the directory (nothing is created).
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes bytes to a file of the directory, making its folders; returns its full name.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path full = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
    return full.string();
  }

 private:
  std::string path_;
};

}  // namespace kit

#endif
