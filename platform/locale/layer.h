// The C library's side of the locale layer, as the compiled locale objects
// name it: category initialisation, langinfo and localeconv, the standard
// ctype and collation methods working on the records' tables, and the
// generic mbsinit and mbrlen. Functions this layer does not provide
// answer -1 (or NULL, or 0) with errno ENOSYS.
#ifndef PLATFORM_LOCALE_LAYER_H
#define PLATFORM_LOCALE_LAYER_H

#include "platform/locale/records.h"

#ifdef __cplusplus
extern "C" {
#endif

int __locale_init(const void *);
int __charmap_init(const void *);
int __ctype_init(const void *);
int __collate_init(const void *);
int __numeric_init(const void *);
int __monetary_init(const void *);
int __time_init(const void *);
int __messages_init(const void *);

const char *__nl_langinfo_std(const lc_loc *, int item);
const lc_lconv *__localeconv_std(const lc_loc *);

int __mbsinit_gen(const lc_cmap *, const lc_mbstate *);
size_t __mbrlen_gen(const lc_cmap *, const char *, size_t, lc_mbstate *);

unsigned __wctype_std(const lc_ctype *, const char *);
int __iswctype_std(const lc_ctype *, wint_t, unsigned);
wint_t __towupper_std(const lc_ctype *, wint_t);
wint_t __towlower_std(const lc_ctype *, wint_t);
int __trwctype_std(const lc_ctype *, wint_t, unsigned);
int __wctrans_std(const lc_ctype *, const char *);
wint_t __towctrans_std(const lc_ctype *, wint_t, int);

int __strcoll_std(const lc_coll *, const char *, const char *);
size_t __strxfrm_std(const lc_coll *, char *, const char *, size_t);
int __wcscoll_std(const lc_coll *, const wchar_t *, const wchar_t *);
size_t __wcsxfrm_std(const lc_coll *, wchar_t *, const wchar_t *, size_t);
int __fnmatch_std(const lc_coll *, const char *, const char *, int);
int __regcomp_std(const lc_coll *, void *, const char *, int);
size_t __regerror_std(const lc_coll *, int, const void *, char *, size_t);
int __regexec_std(const lc_coll *, const void *, const char *, size_t, void *, int);
void __regfree_std(const lc_coll *, void *);

ssize_t __strfmon_std(const void *, char *, size_t, const char *, ...);
size_t __strftime_std(const void *, char *, size_t, const char *, const void *);
char *__strptime_std(const void *, const char *, const char *, void *);
void *__getdate_std(const void *, const char *);
size_t __wcsftime_std(const void *, wchar_t *, size_t, const char *, const void *);

#ifdef __cplusplus
}
#endif

#endif
