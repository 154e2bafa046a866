/*
 * Turns the descriptor from open_regular into a read-only stdio stream; if fdopen fails, it closes
 * the descriptor and restores fdopen's errno.
 */
#include "mrv/common/regular_file.h"

#include <unistd.h>

#include <cerrno>

namespace mrv_files {

std::FILE* fopen_regular(const std::string& path) {
  const int fd = open_regular(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "r");
  if (f == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

}  // namespace mrv_files
