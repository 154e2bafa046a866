// Decoder for the Unix compress(1) LZW format: magic 0x1F 0x9D, a flags byte
// (low five bits the largest code width, 0x80 block mode with the clear code
// 256), then codes packed least significant bit first in groups of
// code-width bytes. Damaged data ends the stream; it never reads or writes
// outside the tables or the decode stack. A string longer than the stack
// (a 16-bit stream's strings reach 65281 bytes) goes out a stack at a time.
#include <cstdint>
#include <cstdlib>

#include "print/common/buffile.h"

namespace pfont {

namespace {

constexpr unsigned char magic_header[2] = {0x1F, 0x9D};
constexpr int hsize_table[5] = {5003, 9001, 18013, 35023, 69001};
constexpr unsigned char rmask[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};
constexpr int kStackSize = 8192;
constexpr int kClearCode = 256;

struct BufCompressedState {
  BufFile* source;
  unsigned char* stackTop;
  int prevCode;  // -1 ends the output
  unsigned char firstByte;
  int blockMode;
  int maxWidth;
  int widthLimit;
  int codeLimit;
  int nextFree;
  int clearPending;
  int codeWidth;
  int bitPos;
  int bitCount;
  unsigned char group[16];
  unsigned char stack[kStackSize];
  // The string longer than the stack being emitted: its code (-1 for none),
  // its length, how much of it is out, and whether it ends in its own
  // first byte (a code not yet in the table).
  int longCode;
  int longLength;
  int longDone;
  bool longExtra;
  unsigned char longFirst;
  unsigned char* suffixes;  // 1 << maxWidth entries
  uint16_t* prefixes;       // hsize_table[maxWidth - 12] entries
};

BufCompressedState* stateOf(BufFile* f) { return static_cast<BufCompressedState*>(f->handle); }

// The next code, or -1 at the end of the data or in a truncated group.
int getcode(BufCompressedState* s) {
  if (s->clearPending > 0 || s->bitPos >= s->bitCount || s->nextFree > s->widthLimit) {
    if (s->nextFree > s->widthLimit) {
      ++s->codeWidth;
      s->widthLimit = s->codeWidth == s->maxWidth ? s->codeLimit : (1 << s->codeWidth) - 1;
    }
    if (s->clearPending > 0) {
      s->codeWidth = 9;
      s->widthLimit = 511;
      s->clearPending = 0;
    }
    const int got = BufFileRead(s->source, s->group, s->codeWidth);
    if (got <= 0) return -1;
    s->bitCount = got * 8 - (s->codeWidth - 1);
    s->bitPos = 0;
    // A group too short for even one code: the data ends at the last code.
    if (s->bitCount <= 0) return -1;
  }
  const unsigned char* p = s->group + (s->bitPos >> 3);
  const int offset = s->bitPos & 7;
  int code = *p++ >> offset;
  int shift = 8 - offset;
  int wanted = s->codeWidth - shift;
  if (wanted >= 8) {
    code |= *p++ << shift;
    shift += 8;
    wanted -= 8;
  }
  if (wanted > 0) code |= (*p & rmask[wanted]) << shift;
  s->bitPos += s->codeWidth;
  return code;
}

// Ends the stream for good, dropping any half-decoded string.
void endOfData(BufCompressedState* s) {
  s->prevCode = -1;
  s->longCode = -1;
  s->stackTop = s->stack;
}

bool push(BufCompressedState* s, unsigned char byte) {
  if (s->stackTop == s->stack + kStackSize) return false;
  *s->stackTop++ = byte;
  return true;
}

// Stacks the next part of the long string, bytes longDone onwards. The
// chain gives the string from its last byte back, so each part walks it
// from the end and keeps the bytes of its own positions; the stack is empty.
void pushLongPart(BufCompressedState* s) {
  const int from = s->longDone;
  const int to = s->longLength - from > kStackSize ? from + kStackSize : s->longLength;
  int pos = s->longLength - 1;
  if (s->longExtra) {
    if (pos < to) push(s, s->longFirst);
    --pos;
  }
  int code = s->longCode;
  for (; pos >= from; --pos) {
    if (pos < to) push(s, code >= 256 ? s->suffixes[code] : static_cast<unsigned char>(code));
    if (code < 256) break;
    code = s->prefixes[code];
  }
  s->longDone = to;
  if (to == s->longLength) s->longCode = -1;
}

}  // namespace

BufFile* BufFilePushCompressed(BufFile* source) {
  if (BufFileGet(source) != magic_header[0] || BufFileGet(source) != magic_header[1]) {
    return nullptr;
  }
  const int flags = BufFileGet(source);
  if (flags == -1) return nullptr;
  const int maxWidth = flags & 0x1F;
  if (maxWidth < 12 || maxWidth > 16) return nullptr;

  const size_t suffixBytes = size_t{1} << maxWidth;
  const size_t prefixBytes = sizeof(uint16_t) * hsize_table[maxWidth - 12];
  // One zeroed block: state, prefixes, suffixes.
  auto* block = static_cast<unsigned char*>(
      std::calloc(1, sizeof(BufCompressedState) + prefixBytes + suffixBytes));
  if (block == nullptr) return nullptr;
  auto* s = reinterpret_cast<BufCompressedState*>(block);
  s->prefixes = reinterpret_cast<uint16_t*>(block + sizeof(BufCompressedState));
  s->suffixes = block + sizeof(BufCompressedState) + prefixBytes;

  s->source = source;
  s->blockMode = flags & 0x80;
  s->maxWidth = maxWidth;
  s->codeLimit = 1 << maxWidth;
  s->codeWidth = 9;
  s->widthLimit = 511;
  for (int code = 255; code >= 0; --code) {
    s->prefixes[code] = 0;
    s->suffixes[code] = static_cast<unsigned char>(code);
  }
  s->nextFree = s->blockMode ? 257 : 256;
  s->stackTop = s->stack;
  s->longCode = -1;

  s->prevCode = getcode(s);
  s->firstByte = static_cast<unsigned char>(s->prevCode);
  if (s->prevCode != -1) push(s, s->firstByte);

  BufFile* f = BufFileCreate(s, BufCompressedFill, BufCompressedSkip, BufCompressedClose);
  if (f == nullptr) std::free(block);
  return f;
}

int BufCompressedFill(BufFile* f) {
  BufCompressedState* s = stateOf(f);
  unsigned char* out = f->data;
  unsigned char* const end = f->data + kBufFileSize;

  while (out < end) {
    while (s->stackTop > s->stack && out < end) *out++ = *--s->stackTop;
    if (out == end) break;
    if (s->longCode != -1) {
      pushLongPart(s);
      continue;
    }
    if (s->prevCode == -1) break;

    int code = getcode(s);
    if (code == -1) {
      endOfData(s);
      break;
    }
    if (code == kClearCode && s->blockMode) {
      for (int i = 0; i < 256; ++i) s->prefixes[i] = 0;
      s->clearPending = 1;
      s->nextFree = 256;
      code = getcode(s);
      if (code == -1) {
        endOfData(s);
        break;
      }
    }
    const int incode = code;
    // The string not yet in the table: the previous one and its first byte.
    const bool extra = code >= s->nextFree;
    if (extra) code = s->prevCode;
    int length = 1;
    int root = code;
    while (root >= 256 && length <= s->codeLimit) {
      root = s->prefixes[root];
      ++length;
    }
    // No string of the table is longer than the table: a loop of prefixes
    // only comes from damaged data.
    if (length > s->codeLimit) {
      endOfData(s);
      break;
    }
    s->firstByte = s->suffixes[root];
    if (length + extra <= kStackSize) {
      if (extra) push(s, s->firstByte);
      for (; code >= 256; code = s->prefixes[code]) push(s, s->suffixes[code]);
      push(s, s->firstByte);
    } else {
      s->longCode = code;
      s->longLength = length + extra;
      s->longDone = 0;
      s->longExtra = extra;
      s->longFirst = s->firstByte;
    }
    if (s->nextFree < s->codeLimit) {
      s->prefixes[s->nextFree] = static_cast<uint16_t>(s->prevCode);
      s->suffixes[s->nextFree] = s->firstByte;
      ++s->nextFree;
    }
    s->prevCode = incode;
  }

  const int produced = static_cast<int>(out - f->data);
  if (produced == 0) {
    f->avail = 0;
    return -1;
  }
  f->cursor = f->data + 1;
  f->avail = produced - 1;
  return f->data[0];
}

int BufCompressedSkip(BufFile* f, int count) {
  int c = 0;
  for (int i = 0; i < count; ++i) {
    c = BufFileGet(f);
    if (c == -1) return -1;
  }
  return c;
}

int BufCompressedClose(BufFile* f, int closeFlag) {
  BufCompressedState* s = stateOf(f);
  BufFile* source = s->source;
  std::free(s);
  BufFileClose(source, closeFlag);
  return 1;
}

}  // namespace pfont
