// Buffered byte streams over font files: an 8192-byte buffer with get, read
// and skip, and a stacked decoder for files in the Unix compress(1) LZW
// format (names ending ".Z"), so the PCF reader above sees plain bytes.
#ifndef PRINT_COMMON_BUFFILE_H
#define PRINT_COMMON_BUFFILE_H

#include <cstddef>
#include <cstdint>

namespace pfont {

constexpr int kBufFileSize = 8192;

struct BufFile;
using BufFillFn = int (*)(BufFile*);
using BufSkipFn = int (*)(BufFile*, int count);
using BufCloseFn = int (*)(BufFile*, int closeFlag);

struct BufFile {
  unsigned char* cursor;   // next unread byte in data
  int32_t avail;           // bytes left at cursor before the next fill
  unsigned char data[kBufFileSize];
  BufFillFn fillFn;        // refills data, returns its first byte or -1
  BufSkipFn skipFn;        // passes over count bytes, -1 on failure
  BufCloseFn closeFn;      // releases what the stream holds
  void* handle;            // raw stream: the descriptor; decoder: its state
};

// One byte, or -1 at the end of the data.
inline int BufFileGet(BufFile* f) {
  if (f->avail != 0) {
    --f->avail;
    return *f->cursor++;
  }
  return f->fillFn(f);
}

inline int BufFileSkip(BufFile* f, int count) { return f->skipFn(f, count); }

BufFile* BufFileCreate(void* handle, BufFillFn fill, BufSkipFn skip, BufCloseFn close);
BufFile* BufFileOpenRead(int fd);
int BufFileRead(BufFile* f, unsigned char* dst, int n);
void BufFileClose(BufFile* f, int closeFlag);

// Raw descriptor operations.
int BufFileRawFill(BufFile* f);
int BufFileRawSkip(BufFile* f, int count);
int BufFileRawClose(BufFile* f, int closeFlag);

// LZW decoder stacked on a stream; null when the header is not a compress(1)
// header with a code width of 12 to 16 bits, or memory is short.
BufFile* BufFilePushCompressed(BufFile* source);
int BufCompressedFill(BufFile* f);
int BufCompressedSkip(BufFile* f, int count);
int BufCompressedClose(BufFile* f, int closeFlag);

// Opens a font file read-only; a name ending ".Z" is decompressed on the fly.
BufFile* FontFileOpen(const char* path);
void FontFileClose(BufFile* f);

}  // namespace pfont

#endif
