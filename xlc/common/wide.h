// Wide characters of the C library's current locale, one multibyte
// character at a time. Encoders such as glibc's BIG5-HKSCS are stateful:
// one multibyte character can stand for two wide characters, so both
// directions work on whole characters with an explicit state.
#ifndef XLC_COMMON_WIDE_H
#define XLC_COMMON_WIDE_H

#include <climits>
#include <cwchar>

namespace xlc {

inline constexpr int kMaxWidePerChar = 4;

// Encodes the wide characters at the front of p (left > 0) that make one
// multibyte character into out (MB_LEN_MAX bytes). Returns the byte count and
// sets *used to the wide characters taken, or -1 when the locale refuses p[0].
int encode_wide(const wchar_t* p, int left, char out[MB_LEN_MAX], int* used);

// Decodes the n bytes of one multibyte character into out; returns the wide
// characters written (at most kMaxWidePerChar) or -1 when they do not decode.
int decode_multibyte(const unsigned char* bytes, int n, wchar_t out[kMaxWidePerChar]);

}  // namespace xlc

#endif
