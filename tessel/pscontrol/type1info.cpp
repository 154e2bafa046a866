// The Type 1 header scanner: words, strings and slashes of the clear-text
// part, up to the word eexec.
#include "tessel/pscontrol/type1info.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "kit/regular_file.h"

namespace tessel {

namespace {

constexpr int kBlockSize = 4096;
constexpr int kTokenSize = 1024;
// The last two values equal what NextToken returns for them. A string in parentheses counts as a
// word.
enum TokenKind { kNone = 0, kSlashToken = 1, kWord = 2 };

// Refills the block from the file. A read broken off by a signal is repeated; a read error is
// treated like the end of the file.
bool fillBuffer(sDataRecord* s) {
  ssize_t got;
  do {
    got = ::read(s->fd, s->buffer, kBlockSize);
  } while (got < 0 && errno == EINTR);
  s->pos = 0;
  s->count = got > 0 ? static_cast<int>(got) : 0;
  return s->count > 0;
}

char* copyText(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// When a key occurs twice the later value wins, and the earlier copy is freed here.
void replaceField(char*& field, const char* text) {
  std::free(field);
  field = copyText(text);
}

}  // namespace

// The record is filled with harmless values before anything can fail, so CloseFont can run after
// each failure below.
int OpenFont(const char* path, sDataRecord* s) {
  s->fd = -1;
  s->buffer = nullptr;
  s->count = s->pos = 0;
  s->current = 0;
  s->ended = 1;
  s->kind = s->previousKind = kNone;
  s->fd = kit::openRegularFile(path);
  if (s->fd < 0) return -1;
  s->buffer = static_cast<unsigned char*>(std::malloc(kBlockSize));
  if (!s->buffer || !fillBuffer(s)) {
    CloseFont(s);
    return -1;
  }
  s->ended = 0;
  // A PFB's first segment header is six bytes long.
  s->pos = s->buffer[0] == 0x80 ? 6 : 0;
  if (s->pos >= s->count && !fillBuffer(s)) {
    CloseFont(s);
    return -1;
  }
  // The scanner looks at the current character before it reads on, so the first one must be loaded
  // here.
  return NextChar(s) < 0 ? -1 : 0;
}

void CloseFont(sDataRecord* s) {
  std::free(s->buffer);
  s->buffer = nullptr;
  if (s->fd >= 0) ::close(s->fd);
  s->fd = -1;
  s->ended = 1;
}

int NextChar(sDataRecord* s) {
  if (s->ended) return -1;
  if (s->pos >= s->count && !fillBuffer(s)) {
    s->ended = 1;
    return -1;
  }
  // Stored signed, bytes from 0x80 up are negative and so count as blanks in the tests against
  // '!'. Returned unsigned, 0xFF is 255 and can't be mistaken for the end mark -1.
  s->current = static_cast<signed char>(s->buffer[s->pos++]);
  return static_cast<unsigned char>(s->current);
}

int SkipSpaces(sDataRecord* s) {
  if (s->ended) return -1;
  while (s->current == '%') {
    while (s->current != '\r' && s->current != '\n')
      if (NextChar(s) < 0) return -1;
  }
  while (s->current < '!')
    if (NextChar(s) < 0) return -1;
  return 0;
}

// Returns 1 for a slash, 2 for a word or string, -1 at the end. A slash is a token of its own with
// empty text; the name comes with the next call.
int NextToken(sDataRecord* s, char* out, int size) {
  out[0] = 0;
  if (SkipSpaces(s) < 0) return -1;
  s->previousKind = s->kind;
  int used = 0;
  // Characters beyond the buffer are dropped but still read, so a long token is cut without losing
  // the place in the file.
  auto keep = [&](char c) {
    if (used < size - 1) out[used++] = c;
  };
  if (s->current == '/') {
    NextChar(s);
    s->kind = kSlashToken;
    return 1;
  }
  if (s->current == '(') {
    int depth = 1;
    while (NextChar(s) >= 0) {
      if (s->current == '(') ++depth;
      else if (s->current == ')' && --depth == 0) break;
      keep(static_cast<char>(s->current));
    }
    out[used] = 0;
    s->kind = kWord;
    return 2;
  }
  do {
    keep(static_cast<char>(s->current));
  } while (NextChar(s) >= 0 && s->current >= '!');
  out[used] = 0;
  // This call still returns the word eexec; the next one returns -1, before the encrypted part is
  // scanned.
  if (std::strcmp(out, "eexec") == 0) s->ended = 1;
  s->kind = kWord;
  return 2;
}

// The caller frees the result with deallocateType1FontInfo. Fields whose key was not found are
// null.
t1FontInfo* getType1FontInfo(const char* path) {
  sDataRecord s;
  if (OpenFont(path, &s) < 0) return nullptr;
  auto* info = static_cast<t1FontInfo*>(std::calloc(1, sizeof(t1FontInfo)));
  if (!info) {
    CloseFont(&s);
    return nullptr;
  }
  char token[kTokenSize];
  char value[kTokenSize];
  while (NextToken(&s, token, kTokenSize) != -1) {
    // A word is a key only directly after a slash, so the same word inside a string or standing
    // alone is passed over.
    if (s.kind != kWord || s.previousKind != kSlashToken) continue;
    char** field = nullptr;
    if (!std::strcmp(token, "FullName")) field = &info->FullName;
    else if (!std::strcmp(token, "FamilyName")) field = &info->FamilyName;
    else if (!std::strcmp(token, "FontType")) field = &info->FontType;
    else if (!std::strcmp(token, "UniqueID")) field = &info->UniqueID;
    else if (!std::strcmp(token, "Notice")) field = &info->Notice;
    if (field) {
      if (NextToken(&s, value, kTokenSize) == -1) break;
      replaceField(*field, value);
    } else if (!std::strcmp(token, "FontName")) {
      // The value must itself be a name: "/FontName /Kit-Regular" gives slash, word, slash, word.
      // With another value the search simply goes on.
      if (NextToken(&s, value, kTokenSize) != 1) continue;
      if (NextToken(&s, value, kTokenSize) == -1) break;
      replaceField(info->FontName, value);
    }
  }
  CloseFont(&s);
  return info;
}

void deallocateType1FontInfo(t1FontInfo* info) {
  if (!info) return;
  for (char* field : {info->FontName, info->FullName, info->FamilyName, info->FontType,
                      info->Notice, info->UniqueID})
    std::free(field);
  std::free(info);
}

}  // namespace tessel
