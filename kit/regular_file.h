// Opening a file of outside data for reading, shared by every component's
// readers: a FIFO or device is refused instead of blocking the open (a FIFO
// without a writer) or the reads (a FIFO, a terminal, /dev/zero) for ever.
#ifndef KIT_REGULAR_FILE_H
#define KIT_REGULAR_FILE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace kit {

// A blocking read-only descriptor of a regular file, or -1 with errno
// (EISDIR for a directory, EINVAL for any other kind of file).
inline int openRegularFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) error = errno;
  else if (S_ISDIR(st.st_mode)) error = EISDIR;
  else if (!S_ISREG(st.st_mode)) error = EINVAL;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

// The same as a stdio stream for reading, or null with errno.
inline std::FILE* fopenRegularFile(const char* path) {
  const int fd = openRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "r");
  if (f == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

// Reads a whole regular file into `bytes`; false with errno when it cannot
// be opened or read.
inline bool readRegularFile(const char* path, std::string* bytes) {
  std::FILE* f = fopenRegularFile(path);
  if (f == nullptr) return false;
  bytes->clear();
  char block[8192];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes->append(block, n);
  const bool ok = !std::ferror(f);
  const int error = errno;
  std::fclose(f);
  errno = error;
  return ok;
}

}  // namespace kit

#endif
