// Conversions between EUC-KR and UTF-8 for the Korean method, and the
// decoder of hexadecimal input.
#ifndef MRV_KO_CODECONV_H
#define MRV_KO_CODECONV_H

#include <cstddef>
#include <cstdint>

namespace mrv_ko {

// The packed UTF-8 word of a two-byte EUC-KR code, or 0.
uint32_t euc2utf(uint16_t code);
// The EUC-KR code of a packed UTF-8 word, or 0.
uint16_t utf2euc(uint32_t word);

// Convert NUL-terminated strings; return the number of characters, or 0 when
// a character is incomplete, unknown, or the output would not fit in `cap`
// bytes (including the terminator).
int eucs2utfs(char* out, size_t cap, const char* in);
int utfs2eucs(char* out, size_t cap, const char* in);

// Hexadecimal digits (0-9, A-F) to bytes, two digits a byte; an odd leading
// digit forms a byte by itself.  The output is NUL-terminated; returns the
// number of bytes, or -1 when it does not fit or a digit is not hexadecimal.
int hex2utf(char* out, size_t cap, const char* digits);

// Appends the UTF-8 bytes of a packed word; returns the number of bytes.
size_t unpack_utf8(uint32_t word, char* out);

}  // namespace mrv_ko

#endif
