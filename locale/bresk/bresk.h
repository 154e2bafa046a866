// bresk: text boundaries in Thai text (TIS-620). The text-boundary layer
// opens it once a process (which maps the Thai word dictionary) and asks it
// for the next or previous boundary of chosen kinds.
#ifndef LOCALE_BRESK_BRESK_H
#define LOCALE_BRESK_BRESK_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// Boundary kinds; every bit also takes part in the class test on _ThaiEnc.
enum {
  BRESK_SPACE = 0x2,
  BRESK_LINE_END = 0x400,
  BRESK_SOFT_HYPHEN = 0x800,
  BRESK_WORD = 0x2000,
  BRESK_SENTENCE = 0x4000,
  BRESK_LINE = 0x8000,
  BRESK_CELL = 0x40000
};
enum { BRESK_FORWARD = 0, BRESK_BACKWARD = 1 };
enum { BRESK_BOUNDARY = 0, BRESK_RUN_END = 1 };

// The handle, or (void *)-1 with errno EINVAL.
void *__m_scanfor_open(const void *arg);
// 0, or -1 with errno EBADF for a NULL handle.
int __m_scanfor_close(void *handle);
// A byte position, or -1 with errno set.
long __m_strscanfor(void *handle, const char *text, size_t len, size_t pos, int dir, uint32_t flags, int mode);
long __m_wcsscanfor(void *handle, const wchar_t *wtext, size_t len, size_t pos, int dir, uint32_t flags, int mode);

// Class tables, one entry per TIS-620 byte.
extern const uint32_t _ThaiEnc[256];
extern const unsigned char _TACchclass[256];
extern const char _TAC_celltype_inputcheck[17][17];
extern const uint32_t _ThaiState[256];
// 1 when b composes onto a in one display cell, 2 for a cell boundary.
int IsDisplayTypeChr(unsigned char a, unsigned char b);

// Dictionary searches (indexes into the mapped dictionary; 0 is "none").
int find_static(const unsigned char *key, int len, int lo, int hi);
int find_dynamic(const unsigned char *key, int len, int start, int hi);
int checkword(const unsigned char *key, int len, int start, int hi);
// The word boundary nearest to pos (dir 1 forward, -1 backward); last
// points at the text's last byte. NULL when none can be given.
const unsigned char *WB(const unsigned char *text, const unsigned char *last, const unsigned char *pos, int dir);

#ifdef __cplusplus
}
#endif

#endif
