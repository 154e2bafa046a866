// The 31 exports of a UTF-8 methods library. The "_dense_utf8" functions
// take and give user wide characters (UCS-4), the "_dense_native_utf8"
// ones the dense process code; the first argument is always the record
// the locale layer passes (charmap or ctype).
#ifndef LOCALE_METHODS_METHODS_H
#define LOCALE_METHODS_METHODS_H

#include "platform/locale/records.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the library's entry points with C linkage, so that C and C++ callers link to the same
// names. The user and native versions of a conversion have identical signatures, which lets a
// charmap record hold either set in the same kind of method table. Conversions report bad input as
// -1 with errno EILSEQ; the class and case functions have no error result.
int __u32_to_dense_u32_utf8(const lc_cmap *, int);
int __dense_u32_to_u32_utf8(const lc_cmap *, int);
int __mbtowc_dense_utf8(const lc_cmap *, wchar_t *, const char *, size_t);
int __mbtowc_dense_native_utf8(const lc_cmap *, wchar_t *, const char *, size_t);
int __mblen_dense_utf8(const lc_cmap *, const char *, size_t);
size_t __mbstowcs_dense_utf8(const lc_cmap *, wchar_t *, const char *, size_t);
size_t __mbstowcs_dense_native_utf8(const lc_cmap *, wchar_t *, const char *, size_t);
int __wctomb_dense_utf8(const lc_cmap *, char *, wchar_t);
int __wctomb_dense_native_utf8(const lc_cmap *, char *, wchar_t);
// The size is the room in bytes, and the result leaves out the terminating NUL.
size_t __wcstombs_dense_utf8(const lc_cmap *, char *, const wchar_t *, size_t);
size_t __wcstombs_dense_native_utf8(const lc_cmap *, char *, const wchar_t *, size_t);
// The reader returns a negative value at end of input; the last argument may be null.
int __mbftowc_dense_utf8(const lc_cmap *, char *, wchar_t *, lc_byte_reader, int *);
int __mbftowc_dense_native_utf8(const lc_cmap *, char *, wchar_t *, lc_byte_reader, int *);
wint_t __fgetwc_dense_utf8(const lc_cmap *, FILE *);
wint_t __fgetwc_dense_native_utf8(const lc_cmap *, FILE *);
wint_t __btowc_dense_utf8(const lc_cmap *, int);
int __wctob_dense_utf8(const lc_cmap *, wint_t);
// Returns (size_t)-2 when the bytes given only begin a character; they are then kept in the state
// and must not be passed again.
size_t __mbrtowc_dense_utf8(const lc_cmap *, wchar_t *, const char *, size_t, lc_mbstate *);
size_t __mbrtowc_dense_native_utf8(const lc_cmap *, wchar_t *, const char *, size_t, lc_mbstate *);
size_t __wcrtomb_dense_utf8(const lc_cmap *, char *, wchar_t, lc_mbstate *);
size_t __wcrtomb_dense_native_utf8(const lc_cmap *, char *, wchar_t, lc_mbstate *);
// With an output buffer, the source pointer becomes null once the terminator is converted, and
// otherwise points at the next character to convert.
size_t __mbsrtowcs_dense_utf8(const lc_cmap *, wchar_t *, const char **, size_t, lc_mbstate *);
size_t __mbsrtowcs_dense_native_utf8(const lc_cmap *, wchar_t *, const char **, size_t, lc_mbstate *);
size_t __wcsrtombs_dense_utf8(const lc_cmap *, char *, const wchar_t **, size_t, lc_mbstate *);
size_t __wcsrtombs_dense_native_utf8(const lc_cmap *, char *, const wchar_t **, size_t, lc_mbstate *);
int __wcwidth_dense_utf8(const lc_cmap *, wchar_t);
int __wcswidth_dense_utf8(const lc_cmap *, const wchar_t *, size_t);
// Answers 0 for values above U+10FFFF and for those without a dense code.
int __iswctype_bc_utf8(const lc_ctype *, wint_t, unsigned);
wint_t __towupper_bc_utf8(const lc_ctype *, wint_t);
wint_t __towlower_bc_utf8(const lc_ctype *, wint_t);
wint_t __towctrans_bc_utf8(const lc_ctype *, wint_t, int);

#ifdef __cplusplus
}
#endif

#endif
