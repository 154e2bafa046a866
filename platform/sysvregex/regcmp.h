/* The System V pattern compiler and matcher, regcmp(3G) and regex(3G).
 *
 * This machine's C library has neither; this is our own stand-in, built on
 * POSIX extended regular expressions. It takes the regcmp syntax (., *, +,
 * [...], ^ at the start, $ at the end, {m,u}, grouping with parentheses and
 * the (...)$n substring markers, which it accepts and ignores) and nothing
 * more: | and ? stand for themselves, and a backslash makes any character
 * stand for itself (\n a newline). It reports the first match the way regex
 * does: the end through its result, the start through __loc1. */
#ifndef PLATFORM_SYSVREGEX_REGCMP_H
#define PLATFORM_SYSVREGEX_REGCMP_H

#ifdef __cplusplus
extern "C" {
#endif

/* Compiles the concatenation of the argument strings, ended by a null
   pointer. Returns a new block, or null when the pattern does not compile.
   Release it with regrelease: the POSIX form behind it owns memory of its
   own that a plain free would leak. */
char* regcmp(const char* pattern, ...);

/* Matches the compiled pattern re against subject. Returns a pointer just
   past the first match, or null; __loc1 points at the match's start. The
   substring arguments of the original are accepted and left untouched. */
char* regex(const char* re, const char* subject, ...);

/* A new block holding the same compiled pattern as re, or null. */
char* regdup(const char* re);

/* Releases a block made by regcmp or regdup; null is ignored. */
void regrelease(char* re);

extern char* __loc1;

#ifdef __cplusplus
}
#endif

#endif
