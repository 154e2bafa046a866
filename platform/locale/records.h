// Record tree of a compiled locale object, as the C library's locale layer
// reads it: a root record, seven category records and their method tables.
// Every record is an array of machine words; on this machine a word is
// pointer-sized, so the word counts are asserted rather than byte sizes.
#ifndef PLATFORM_LOCALE_RECORDS_H
#define PLATFORM_LOCALE_RECORDS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// Lays out the data that a locale object and this layer share: a root record points to the
// category records, and each record begins with the same header. That common start lets the loader
// read any record as an lc_header and check it before trusting its type. The header also leads to
// the method tables, whose functions take the record as their first argument. Positions carry the
// meaning, so members, reserved words included, must keep their order and width.
typedef intptr_t lc_word;

// The loader expects a given number behind each pointer of the root, so a record hung in the wrong
// place is refused.
enum {
  LC_TYPE_ROOT = 2,
  LC_TYPE_CHARMAP = 3,
  LC_TYPE_CTYPE = 4,
  LC_TYPE_COLLATE = 5,
  LC_TYPE_NUMERIC = 6,
  LC_TYPE_MONETARY = 7,
  LC_TYPE_TIME = 8,
  LC_TYPE_MESSAGES = 9
};
// Both are compared for equality, so an object with a newer or older record version is refused as
// well.
enum { LC_MAGIC = 1521, LC_VERSION = 2 };

// The 24-byte conversion state: bytes of an incomplete character from
// offset 8, their number at offset 16, everything else zero.
typedef struct lc_mbstate {
  // Plain bytes rather than words, which keeps the size at 24 on 32-bit and 64-bit targets alike.
  unsigned char bytes[24];
} lc_mbstate;
// Bytes 8 to 15 give room for eight kept bytes. __mbsinit_gen looks only at the count in byte 16,
// so a zeroed state is an initial one.
enum { LC_MBSTATE_KEPT = 8, LC_MBSTATE_COUNT = 16, LC_MBSTATE_ROOM = 8 };

// Words 0 to 7 of every record; word 8 belongs to the record itself.
typedef struct lc_header {
  lc_word type;
  lc_word magic;
  lc_word version;
  // In bytes, compared with sizeof: the 18 words of lc_cmap make 144 with 8-byte words and 72 with
  // 4-byte words.
  lc_word size;
  // Returns 0 to accept the record; any other value makes the loader refuse the object.
  int (*init)(const void *record);
  lc_word reserved5;
  // Untyped because every category has its own table layout; the record's type tells which one to
  // cast to.
  const void *user_methods;
  // The collation code converts text through the charmap's native table, because its weight tables
  // are indexed by dense codes.
  const void *native_methods;
} lc_header;

// The method tables below name these records before they are defined. In C, a struct first named
// inside a parameter list would be a different type local to that list.
struct lc_cmap;
struct lc_ctype;
struct lc_coll;
struct lc_loc;

typedef int (*lc_code_map)(const struct lc_cmap *, int);
typedef int (*lc_byte_reader)(void);

// Charmap method table, 24 words.
typedef struct lc_charmap_methods {
  // Reserved words hold the places of the methods: 2 here, 17 methods and 5 at the end make the 24
  // words asserted below.
  lc_word reserved0;
  lc_word reserved1;
  int (*mbtowc)(const struct lc_cmap *, wchar_t *, const char *, size_t);
  // The collation code calls this twice: with a null destination to learn the length, then with
  // room for the terminator too.
  size_t (*mbstowcs)(const struct lc_cmap *, wchar_t *, const char *, size_t);
  int (*wctomb)(const struct lc_cmap *, char *, wchar_t);
  size_t (*wcstombs)(const struct lc_cmap *, char *, const wchar_t *, size_t);
  int (*mblen)(const struct lc_cmap *, const char *, size_t);
  int (*wcswidth)(const struct lc_cmap *, const wchar_t *, size_t);
  int (*wcwidth)(const struct lc_cmap *, wchar_t);
  int (*mbftowc)(const struct lc_cmap *, char *, wchar_t *, lc_byte_reader, int *);
  wint_t (*fgetwc)(const struct lc_cmap *, FILE *);
  wint_t (*btowc)(const struct lc_cmap *, int);
  int (*wctob)(const struct lc_cmap *, wint_t);
  int (*mbsinit)(const struct lc_cmap *, const lc_mbstate *);
  size_t (*mbrlen)(const struct lc_cmap *, const char *, size_t, lc_mbstate *);
  // __mbrlen_gen passes a null wide character pointer here when only the length is wanted.
  size_t (*mbrtowc)(const struct lc_cmap *, wchar_t *, const char *, size_t, lc_mbstate *);
  size_t (*wcrtomb)(const struct lc_cmap *, char *, wchar_t, lc_mbstate *);
  size_t (*mbsrtowcs)(const struct lc_cmap *, wchar_t *, const char **, size_t, lc_mbstate *);
  size_t (*wcsrtombs)(const struct lc_cmap *, char *, const wchar_t **, size_t, lc_mbstate *);
  lc_word reserved19[5];
} lc_charmap_methods;

typedef struct lc_cmap {
  lc_header hdr;
  lc_code_map to_native;  // user (UCS-4) to native (dense) code
  lc_code_map to_user;    // native to user code
  lc_word reserved10;
  const char *codeset;
  lc_word word12;
  lc_word reserved13;
  // __charmap_init requires a minimum of at least 1 and a maximum no smaller than the minimum.
  lc_word max_char_len;
  lc_word min_char_len;
  lc_word word16;
  lc_word reserved17;
} lc_cmap;

// Ctype method table, 13 words.
typedef struct lc_ctype_methods {
  lc_word reserved0;
  unsigned (*wctype)(const struct lc_ctype *, const char *);
  int (*iswctype)(const struct lc_ctype *, wint_t, unsigned);
  wint_t (*towupper)(const struct lc_ctype *, wint_t);
  wint_t (*towlower)(const struct lc_ctype *, wint_t);
  int (*trwctype)(const struct lc_ctype *, wint_t, unsigned);
  // The number returned is what towctrans takes; the standard method answers 0 for an unknown
  // name.
  int (*wctrans)(const struct lc_ctype *, const char *);
  wint_t (*towctrans)(const struct lc_ctype *, wint_t, int);
  lc_word reserved8[5];
} lc_ctype_methods;

enum { LC_BIND_TRANS = 1, LC_BIND_CLASS = 2 };
typedef struct lc_bind {
  const char *name;
  // Lookups match kind and name together, so a class and a mapping may share a name. The first
  // match wins.
  lc_word kind;
  // A class mask for LC_BIND_CLASS, or an index into transtabs for LC_BIND_TRANS.
  lc_word value;
} lc_bind;

typedef struct lc_transname {
  const char *name;
  lc_word number;
  lc_word first;
  lc_word last;
} lc_transname;

typedef struct lc_transtab {
  const int32_t *table;  // entry of `first`
  lc_word first;
  // Inclusive: a table from 97 to 122 has 26 entries.
  lc_word last;
  // Null ends the chain. Tables are tried in order, so where ranges overlap the earlier one
  // decides.
  const struct lc_transtab *next;
} lc_transtab;

typedef struct lc_ctype {
  lc_header hdr;
  lc_word reserved8;
  const lc_cmap *cmap;
  lc_word reserved10;
  lc_word max_wchar;
  lc_word upper_limit;
  lc_word lower_limit;
  const int32_t *upper;  // entry of code 0; entry -1 is EOF
  const int32_t *lower;
  const uint32_t *masks;  // entry of code 0; entry -1 is EOF
  // Codes above 255 share masks through a one-byte index, which limits them to 256 different
  // masks.
  const uint32_t *qmask;
  const unsigned char *qidx;  // entry of code 256
  // The last code covered, not a count: qidx holds qidx_max - 255 entries.
  lc_word qidx_max;
  lc_word nbind;
  const lc_bind *bindtab;
  // The highest mapping number, so transtabs needs ntrans + 1 elements, with element 0 never
  // selected.
  lc_word ntrans;
  const lc_transname *transname;
  const lc_transtab *transtabs;
  lc_word compat_size;
  const unsigned char *compat;
  lc_word reserved27[8];
} lc_ctype;

// Collate method table, 13 words (user and native the same).
typedef struct lc_coll_methods {
  lc_word reserved0;
  int (*strcoll)(const struct lc_coll *, const char *, const char *);
  size_t (*strxfrm)(const struct lc_coll *, char *, const char *, size_t);
  int (*wcscoll)(const struct lc_coll *, const wchar_t *, const wchar_t *);
  size_t (*wcsxfrm)(const struct lc_coll *, wchar_t *, const wchar_t *, size_t);
  int (*fnmatch)(const struct lc_coll *, const char *, const char *, int);
  int (*regcomp)(const struct lc_coll *, void *, const char *, int);
  size_t (*regerror)(const struct lc_coll *, int, const void *, char *, size_t);
  int (*regexec)(const struct lc_coll *, const void *, const char *, size_t, void *, int);
  void (*regfree)(const struct lc_coll *, void *);
  lc_word reserved10[3];
} lc_coll_methods;

typedef struct lc_substr {
  const uint32_t *weights;  // the pair of weights of the source
  const char *source;
  // Each character of the replacement is weighed by its own table entries and is not substituted
  // again, so replacements cannot recurse.
  const char *replacement;
} lc_substr;

typedef struct lc_coll {
  lc_header hdr;
  lc_word reserved8;
  const lc_cmap *cmap;
  lc_word word10;
  const lc_word *sort;
  lc_word reserved12;
  // The last valid index of both weight tables. Codes above it get one common weight that sorts
  // them after the known ones.
  lc_word max_code0;
  lc_word max_code1;
  // Sized as two words, so the members after it keep their word positions whatever the word size.
  char flags[2 * sizeof(lc_word)];  // eight flag bytes of the source
  // In the first table the top bit marks a substitution and the rest is the primary weight. In the
  // second, 0x00050002 means secondary 5 and tertiary 2.
  const uint32_t *const *colltbl;   // ct_wgts0, ct_wgts1
  lc_word reserved18;
  lc_word nsubs;
  const lc_substr *substrs;
} lc_coll;

// The POSIX lconv layout the root record points to.
typedef struct lc_lconv {
  const char *decimal_point;
  const char *thousands_sep;
  const char *grouping;
  const char *int_curr_symbol;
  const char *currency_symbol;
  const char *mon_decimal_point;
  const char *mon_thousands_sep;
  const char *mon_grouping;
  const char *positive_sign;
  const char *negative_sign;
  // From here on the members are small numbers stored in char, not text.
  char int_frac_digits;
  char frac_digits;
  char p_cs_precedes;
  char p_sep_by_space;
  char n_cs_precedes;
  char n_sep_by_space;
  char p_sign_posn;
  char n_sign_posn;
} lc_lconv;

typedef struct lc_mon_methods {
  lc_word reserved0;
  lc_word reserved1;
  ssize_t (*strfmon)(const void *, char *, size_t, const char *, ...);
  lc_word reserved3[5];
} lc_mon_methods;

typedef struct lc_mon {
  lc_header hdr;
  lc_word reserved8;
  const char *int_curr_symbol;
  const char *currency_symbol;
  const char *mon_decimal_point;
  const char *mon_thousands_sep;
  const char *mon_grouping;
  const char *positive_sign;
  const char *negative_sign;
  char flags[2 * sizeof(lc_word)];  // the eight one-byte lconv fields
} lc_mon;

typedef struct lc_num {
  lc_header hdr;
  lc_word reserved8;
  const char *decimal_point;
  const char *thousands_sep;
  const char *grouping;
} lc_num;

typedef struct lc_time_methods {
  lc_word reserved0;
  lc_word reserved1;
  size_t (*strftime)(const void *, char *, size_t, const char *, const void *);
  char *(*strptime)(const void *, const char *, const char *, void *);
  void *(*getdate)(const void *, const char *);
  size_t (*wcsftime)(const void *, wchar_t *, size_t, const char *, const void *);
  lc_word reserved6[2];
} lc_time_methods;

typedef struct lc_time {
  lc_header hdr;
  lc_word reserved8;
  const char *d_fmt;
  const char *t_fmt;
  const char *d_t_fmt;
  const char *t_fmt_ampm;
  // Short names come before full ones here, while the langinfo items list full names first, so the
  // two cannot be copied across in one run.
  const char *abday[7];
  const char *day[7];
  const char *abmon[12];
  const char *mon[12];
  const char *am_str;
  const char *pm_str;
  // Points to a list of strings; __time_init tests the list pointer but not its entries.
  const char *const *era_strings;
  const char *era_d_fmt;
  const char *era_t_fmt;
  const char *era_d_t_fmt;
  const char *alt_digits;
  const char *date_fmt;
} lc_time;

typedef struct lc_messages {
  lc_header hdr;
  lc_word reserved8;
  const char *yesexpr;
  const char *noexpr;
  const char *yesstr;
  const char *nostr;
} lc_messages;

typedef struct lc_loc_methods {
  lc_word reserved0;
  const char *(*nl_langinfo)(const struct lc_loc *, int);
  const lc_lconv *(*localeconv)(const struct lc_loc *);
  lc_word reserved3[5];
} lc_loc_methods;

// langinfo items, in the order of the root record's string table.
enum {
  // Only the first of each run is named: the seven full day names are items 1 to 7, so the fourth
  // is LC_LI_DAY_1 + 3.
  LC_LI_DAY_1 = 1,
  LC_LI_ABDAY_1 = 8,
  LC_LI_MON_1 = 15,
  LC_LI_ABMON_1 = 27,
  // The twelve short month names starting at 27 end at 38, so this follows without a gap and the
  // items below count up from it.
  LC_LI_RADIXCHAR = 39,
  LC_LI_THOUSEP,
  LC_LI_YESSTR,
  LC_LI_NOSTR,
  LC_LI_CRNCYSTR,
  LC_LI_D_T_FMT,
  LC_LI_D_FMT,
  LC_LI_T_FMT,
  LC_LI_AM_STR,
  LC_LI_PM_STR,
  LC_LI_CODESET,
  LC_LI_T_FMT_AMPM,
  LC_LI_ERA,
  LC_LI_ERA_D_FMT,
  LC_LI_ALT_DIGITS,
  LC_LI_ERA_D_T_FMT,
  LC_LI_ERA_T_FMT,
  LC_LI_YESEXPR,
  LC_LI_NOEXPR,
  LC_LI_DATE_FMT,
  // Counts slot 0 too, so the last item is 58. An item added above changes this, the size of
  // lc_loc and both assertions on them.
  LC_LI_COUNT
};

typedef struct lc_loc {
  lc_header hdr;
  lc_word reserved8;
  const lc_lconv *lconv;
  const lc_cmap *cmap;
  const lc_coll *coll;
  const lc_ctype *ctype;
  const lc_mon *mon;
  const lc_num *num;
  const lc_messages *messages;
  const lc_time *time;
  lc_word nstrings;
  // Stored inside the record, not behind a pointer: 18 words come before it and 59 strings follow,
  // which makes the 77 words asserted below.
  const char *strings[LC_LI_COUNT];
} lc_loc;

#ifdef __cplusplus
}  // extern "C"

// Checked only when compiled as C++. Counting in words lets one number hold for both pointer
// sizes, and #type puts the record's name in the message.
#define LC_ASSERT_WORDS(type, words) \
  static_assert(sizeof(type) == (words) * sizeof(lc_word), #type " has the wrong word count")
LC_ASSERT_WORDS(lc_header, 8);
LC_ASSERT_WORDS(lc_loc, 77);
LC_ASSERT_WORDS(lc_cmap, 18);
LC_ASSERT_WORDS(lc_ctype, 35);
LC_ASSERT_WORDS(lc_coll, 21);
LC_ASSERT_WORDS(lc_mon, 18);
LC_ASSERT_WORDS(lc_num, 12);
LC_ASSERT_WORDS(lc_time, 59);
LC_ASSERT_WORDS(lc_messages, 13);
LC_ASSERT_WORDS(lc_charmap_methods, 24);
LC_ASSERT_WORDS(lc_ctype_methods, 13);
LC_ASSERT_WORDS(lc_loc_methods, 8);
static_assert(sizeof(lc_mbstate) == 24, "the conversion state is 24 bytes");
static_assert(LC_LI_COUNT == 59, "59 langinfo strings");
#if UINTPTR_MAX == 0xFFFFFFFFu
// On a 32-bit target the records have the byte sizes the locale layer expects.
static_assert(sizeof(lc_loc) == 308 && sizeof(lc_cmap) == 72 && sizeof(lc_ctype) == 140 &&
                  sizeof(lc_coll) == 84 && sizeof(lc_mon) == 72 && sizeof(lc_num) == 48 &&
                  sizeof(lc_time) == 236 && sizeof(lc_messages) == 52,
              "record byte sizes");
#endif
#endif

#endif
