// file: opening, sharing and positioned block transfers over POSIX descriptors.
#include "tessel/foundation/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/regular_file.h"

namespace tessel {

namespace {

// Puts the message for the current errno into a fileerror with code 2, so it has to be called
// straight after the failing system call, before anything else can change errno.
[[noreturn]] void systemError() { throw file::fileerror{2, string(std::strerror(errno))}; }

// Relaxed order is enough here: the count already covers at least one holder, so the record cannot
// go away meanwhile.
void acquire(FileRep* r) { r->refcount.fetch_add(1, std::memory_order_relaxed); }

void release(FileRep* r) {
  // The dummy record only has its count kept in balance; it is never deleted and has no descriptor
  // to close.
  if (r == file::dummyFile()) {
    r->refcount.fetch_sub(1, std::memory_order_relaxed);
    return;
  }
  // fetch_sub returns the old count, so 1 means this was the last holder. The acquire-release
  // order makes the other holders' changes to the record visible before it is deleted.
  if (r->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    if (r->fd != -1) ::close(r->fd);
    delete r;
  }
}

// The new record starts with a count of 1 that belongs to the caller, so callers store the pointer
// without another acquire.
FileRep* openRep(const filename& name, int access) {
  int flags;
  switch (access) {
    case file::readonly:
      flags = O_RDONLY;
      break;
    case file::readwrite:
      // There is no O_TRUNC, so an existing file keeps its content and writing starts over it at
      // offset 0. Use truncate() to drop the old bytes.
      flags = O_RDWR | O_CREAT;
      break;
    case file::writeonly:
      flags = O_WRONLY | O_CREAT;
      break;
    default:
      throw file::fileerror{1, string("Unknown file mode")};
  }
  string full = name.full();
  // Only files are read: a FIFO or device would block the reader for ever.
  int fd = access == file::readonly ? kit::openRegularFile(full.c_str())
                                    : ::open(full.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) systemError();
  return new FileRep{{1}, name, fd, access, 0, 0};
}

// Moves the descriptor to pos unless it is there already.
void positionAt(int fd, long pos) {
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at == static_cast<off_t>(-1)) systemError();
  if (at != pos && ::lseek(fd, pos, SEEK_SET) == static_cast<off_t>(-1)) systemError();
}

}  // namespace

FileRep* file::dummyFile() {
  // Immortal, so closed handles in static objects stay valid at exit.
  static FileRep* const dummy = new FileRep{{1}, filename(), -1, readonly, 0, 0};
  return dummy;
}

file::file() : rep_(dummyFile()) { acquire(rep_); }

file::file(const filename& name, fileaccess access) : rep_(openRep(name, access)) {}

file::file(const file& other) : rep_(other.rep_) { acquire(rep_); }

file::~file() { release(rep_); }

void file::share(FileRep* other) {
  // The new record is acquired before the old one is released. If both are the same record, its
  // count goes up and down again and never reaches zero in between.
  acquire(other);
  FileRep* old = rep_;
  rep_ = other;
  release(old);
}

file& file::assign(const file& other) {
  if (other.rep_ != rep_) share(other.rep_);
  return *this;
}

file& file::assign(const filename& name, fileaccess access) {
  share(dummyFile());  // a failed open leaves the handle closed
  FileRep* opened = openRep(name, access);
  // Gives back the reference to the dummy taken above; the count of 1 set by openRep then becomes
  // this handle's own.
  release(rep_);
  rep_ = opened;
  return *this;
}

file& file::assign(const char* name, fileaccess access) { return assign(filename(name), access); }

void file::requireOpen() const {
  if (!isopen()) throw fileerror{3, string("File is not initialized")};
}

filename file::name() const {
  requireOpen();
  return rep_->name;
}

long file::length() const {
  requireOpen();
  struct stat st;
  if (::fstat(rep_->fd, &st) != 0) systemError();
  return static_cast<long>(st.st_size);
}

long file::readpos() const {
  requireOpen();
  return rep_->readpos;
}

long file::writepos() const {
  requireOpen();
  return rep_->writepos;
}

void file::setreadpos(long pos) {
  requireOpen();
  rep_->readpos = pos;
}

void file::setwritepos(long pos) {
  requireOpen();
  rep_->writepos = pos;
}

// The size is asked from the system on each call, so the answer can turn false again when the file
// grows.
bool file::eof() const { return readpos() >= length(); }

void file::truncate(long size) {
  requireOpen();
  if (::ftruncate(rep_->fd, size) != 0) systemError();
}

void file::setmode(unsigned long mode) {
  requireOpen();
  if (::fchmod(rep_->fd, static_cast<mode_t>(mode)) != 0) systemError();
}

void file::close() {
  requireOpen();
  // Only this handle lets go. Copies stay open, and the descriptor is closed when the last of them
  // releases the record.
  share(dummyFile());
}

// Makes one successful read at most, so the result may be less than n; for a nonzero n, 0 means
// the end of the file.
unsigned file::blockread(void* buf, unsigned n) {
  requireOpen();
  if (rep_->mode == writeonly)
    throw fileerror{4, string("Attempting to read from a write-only file")};
  positionAt(rep_->fd, rep_->readpos);
  ssize_t got;
  do {
    got = ::read(rep_->fd, buf, n);
  } while (got < 0 && errno == EINTR);
  if (got < 0) systemError();
  rep_->readpos += got;
  return static_cast<unsigned>(got);
}

unsigned file::blockwrite(void* buf, unsigned n) {
  requireOpen();
  if (rep_->mode == readonly)
    throw fileerror{4, string("Attempting to write to a read-only file")};
  // Reads and writes share the descriptor's single offset, so it has to be set to the write
  // position before the loop.
  positionAt(rep_->fd, rep_->writepos);
  // Writes the whole block: a short write is continued, not lost.
  const char* p = static_cast<const char*>(buf);
  unsigned done = 0;
  // If 100 bytes are asked for and 60 are written before an error, the result is 60 and writepos
  // moves on by 60. Only an error before the first byte throws.
  while (done < n) {
    ssize_t put = ::write(rep_->fd, p + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      if (done == 0) systemError();
      break;  // the bytes already written count; the error shows on the next call
    }
    done += static_cast<unsigned>(put);
  }
  rep_->writepos += done;
  return done;
}

}  // namespace tessel
