// Buffered reading of a file descriptor: fills of up to 8192 bytes, skips by
// lseek where the input can seek and by reading where it cannot (pipes).
#include "print/common/buffile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "kit/regular_file.h"

namespace pfont {

namespace {

int descriptorOf(const BufFile* f) {
  return static_cast<int>(reinterpret_cast<intptr_t>(f->handle));
}

}  // namespace

// Returns null when memory runs out, and the handle then stays the caller's to release. With avail
// at 0, the first BufFileGet goes straight to fill.
BufFile* BufFileCreate(void* handle, BufFillFn fill, BufSkipFn skip, BufCloseFn close) {
  auto* f = static_cast<BufFile*>(std::malloc(sizeof(BufFile)));
  if (f == nullptr) return nullptr;
  f->handle = handle;
  f->cursor = f->data;
  f->avail = 0;
  f->fillFn = fill;
  f->skipFn = skip;
  f->closeFn = close;
  return f;
}

BufFile* BufFileOpenRead(int fd) {
  return BufFileCreate(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), BufFileRawFill,
                       BufFileRawSkip, BufFileRawClose);
}

// The first byte is the return value, so it is already consumed: a read of 100 bytes returns
// data[0] and leaves 99 at the cursor. A read error gives -1 just as the end of the data does.
int BufFileRawFill(BufFile* f) {
  ssize_t got;
  do {
    got = ::read(descriptorOf(f), f->data, kBufFileSize);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    f->avail = 0;
    return -1;
  }
  f->cursor = f->data + 1;
  f->avail = static_cast<int32_t>(got - 1);
  return f->data[0];
}

int BufFileRawSkip(BufFile* f, int count) {
  if (count < 0) return -1;
  const int buffered = f->avail;
  if (count <= buffered) {
    f->cursor += count;
    f->avail -= count;
    return count;
  }
  // The descriptor already stands past the buffered bytes, so only the remainder is skipped: 10000
  // with 3000 buffered moves it by 7000.
  int rest = count - buffered;
  f->avail = 0;
  if (::lseek(descriptorOf(f), rest, SEEK_CUR) == -1) {
    if (errno != ESPIPE) return -1;
    // Unseekable input: read the rest and drop it.
    while (rest > 0) {
      const int piece = rest < kBufFileSize ? rest : kBufFileSize;
      ssize_t got;
      do {
        got = ::read(descriptorOf(f), f->data, piece);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return -1;
      rest -= static_cast<int>(got);
    }
  }
  return count;
}

int BufFileRawClose(BufFile* f, int closeFlag) {
  if (closeFlag) ::close(descriptorOf(f));
  return 1;
}

// Going through BufFileGet makes this work on raw and decoded streams alike. A result below n
// means the data ended early.
int BufFileRead(BufFile* f, unsigned char* dst, int n) {
  int stored = 0;
  while (stored < n) {
    const int c = BufFileGet(f);
    if (c == -1) break;
    dst[stored++] = static_cast<unsigned char>(c);
  }
  return stored;
}

// closeFn still needs the handle in f, so it runs before the free.
void BufFileClose(BufFile* f, int closeFlag) {
  f->closeFn(f, closeFlag);
  std::free(f);
}

BufFile* FontFileOpen(const char* path) {
  const int fd = kit::openRegularFile(path);
  if (fd < 0) return nullptr;
  BufFile* raw = BufFileOpenRead(fd);
  if (raw == nullptr) {
    ::close(fd);
    return nullptr;
  }
  const size_t length = std::strlen(path);
  if (length > 2 && std::strcmp(path + length - 2, ".Z") == 0) {
    BufFile* decoded = BufFilePushCompressed(raw);
    // A failed push leaves raw open and owned here. On success the decoder owns it, and closing
    // the decoder closes both.
    if (decoded == nullptr) {
      BufFileClose(raw, 1);
      return nullptr;
    }
    return decoded;
  }
  return raw;
}

void FontFileClose(BufFile* f) { BufFileClose(f, 1); }

}  // namespace pfont
