// A scratch directory for one test, made with mkdtemp and removed with its
// contents afterwards.
#ifndef TESSEL_FOUNDATION_TESTS_TEMPDIR_H
#define TESSEL_FOUNDATION_TESTS_TEMPDIR_H

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <ftw.h>

class TempDir {
 public:
  TempDir() {
    std::string templ = "/tmp/tessel-test-XXXXXX";
    if (::mkdtemp(&templ[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~TempDir() {
    ::nftw(
        path_.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes bytes to a file in the directory and returns its full name.
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string full = file(name);
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }

 private:
  std::string path_;
};

#endif
