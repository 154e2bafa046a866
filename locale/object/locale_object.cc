// A compiled locale object: constant records and tables, and the one
// export `instantiate`. The same source is built once per locale; the
// build supplies the locale's generated data (object_data.inc and the
// binary tables in KIT_LOCALE_DATA_DIR, made from glibc's locale sources).
// Character functions are bound by name to the locale's UTF-8 methods
// library and to the C library's locale layer.
#include "locale/methods/methods.h"
#include "platform/locale/layer.h"

#ifndef KIT_LOCALE_DATA_DIR
#error "KIT_LOCALE_DATA_DIR must name the generated data of the locale"
#endif

// Each locale's object defines tables under these same names, so hidden visibility binds its
// references to its own copy and not to one from another loaded object.
#define KIT_HIDDEN __attribute__((visibility("hidden")))

extern "C" {
// Holds both case maps in one array; lc_ctype_rec points into it at two offsets.
extern const int32_t kit_case[] KIT_HIDDEN;
extern const unsigned char kit_qidx[] KIT_HIDDEN;
// These two are reached through colltbl, in this order.
extern const uint32_t kit_wgts0[] KIT_HIDDEN;
extern const uint32_t kit_wgts1[] KIT_HIDDEN;
}

// The padding comes before the label, so the symbol itself lands on a 16-byte boundary, as the
// int32_t and uint32_t tables need. The path is built by joining adjacent literals, so
// KIT_LOCALE_DATA_DIR must be a quoted string. No end label is emitted: the C++ side can't check a
// table's length.
#define KIT_BLOB(sym, file)                                       \
  ".globl " #sym "\n.hidden " #sym "\n.balign 16\n" #sym ":\n" \
  ".incbin \"" KIT_LOCALE_DATA_DIR "/" file "\"\n"
// `.previous` returns to the section the compiler was using; without it, whatever is emitted next
// would land in .rodata.
__asm__(".section .rodata\n"                            //
        KIT_BLOB(kit_case, "case.bin")                  //
        KIT_BLOB(kit_qidx, "qidx.bin")                  //
        KIT_BLOB(kit_wgts0, "wgts0.bin")                //
        KIT_BLOB(kit_wgts1, "wgts1.bin") ".previous\n");

namespace {

#include "object_data.inc"

// A last index and not a count: qidx needs 0x1B380 (111488) one-byte entries, and each weight
// array as many four-byte ones, 445952 bytes. Regenerated tables that end elsewhere need this
// changed with them.
constexpr lc_word kMaxCode = 0x1B37F;  // last code of qidx and the weight arrays

// Builds the part that every record starts with. `size` is the sizeof of the whole record, not of
// the header. `user` and `native` are two method tables; a category with a single table passes it
// twice.
constexpr lc_header header(lc_word type, size_t size, int (*init)(const void *), const void *user,
                           const void *native) {
  // The cast is spelled out because braces reject an implicit narrowing of a size_t that isn't a
  // constant.
  return {type, LC_MAGIC, LC_VERSION, static_cast<lc_word>(size), init, 0, user, native};
}

// Charmap.
const lc_charmap_methods user_methods_charmap = {
    0, 0, __mbtowc_dense_utf8, __mbstowcs_dense_utf8, __wctomb_dense_utf8, __wcstombs_dense_utf8,
    __mblen_dense_utf8, __wcswidth_dense_utf8, __wcwidth_dense_utf8, __mbftowc_dense_utf8,
    __fgetwc_dense_utf8, __btowc_dense_utf8, __wctob_dense_utf8, __mbsinit_gen, __mbrlen_gen,
    __mbrtowc_dense_utf8, __wcrtomb_dense_utf8, __mbsrtowcs_dense_utf8, __wcsrtombs_dense_utf8, {}};
// Only the converting functions differ from the user table. Lengths, widths, btowc, wctob and the
// two _gen functions are the same in both, since one width function measures both forms. Entries
// are positional, so a swap of two with the same signature would compile unnoticed.
const lc_charmap_methods native_methods_charmap = {
    0, 0, __mbtowc_dense_native_utf8, __mbstowcs_dense_native_utf8, __wctomb_dense_native_utf8,
    __wcstombs_dense_native_utf8, __mblen_dense_utf8, __wcswidth_dense_utf8, __wcwidth_dense_utf8,
    __mbftowc_dense_native_utf8, __fgetwc_dense_native_utf8, __btowc_dense_utf8, __wctob_dense_utf8,
    __mbsinit_gen, __mbrlen_gen, __mbrtowc_dense_native_utf8, __wcrtomb_dense_native_utf8,
    __mbsrtowcs_dense_native_utf8, __wcsrtombs_dense_native_utf8, {}};
// Ctype, collate and root all point to this one record, so it has to be defined before them.
const lc_cmap lc_cmap_rec = {
    header(LC_TYPE_CHARMAP, sizeof(lc_cmap), __charmap_init, &user_methods_charmap, &native_methods_charmap),
    __u32_to_dense_u32_utf8, __dense_u32_to_u32_utf8, 0, "UTF-8", 2, 0, 4, 1, 2, 0};

// Ctype.
const lc_ctype_methods user_methods_ctype = {
    0, __wctype_std, __iswctype_bc_utf8, __towupper_bc_utf8, __towlower_bc_utf8, __trwctype_std,
    __wctrans_std, __towctrans_bc_utf8, {}};
// Classification and case mapping use the _std functions here and the _bc_utf8 ones above; the
// lookups by name are shared by both tables.
const lc_ctype_methods native_methods_ctype = {
    0, __wctype_std, __iswctype_std, __towupper_std, __towlower_std, __trwctype_std,
    __wctrans_std, __towctrans_std, {}};
// "toupper" is transformation 1 and "tolower" 2, as transname and transtabs
// number them.
const lc_bind bindtab[14] = {
    {"alnum", LC_BIND_CLASS, 0x4004}, {"alpha", LC_BIND_CLASS, 0x4000}, {"blank", LC_BIND_CLASS, 0x40},
    {"cntrl", LC_BIND_CLASS, 0x20},   {"digit", LC_BIND_CLASS, 0x4},    {"graph", LC_BIND_CLASS, 0x2000},
    {"lower", LC_BIND_CLASS, 0x2},    {"print", LC_BIND_CLASS, 0x8000}, {"punct", LC_BIND_CLASS, 0x10},
    {"space", LC_BIND_CLASS, 0x8},    {"tolower", LC_BIND_TRANS, 2},    {"toupper", LC_BIND_TRANS, 1},
    {"upper", LC_BIND_CLASS, 0x1},    {"xdigit", LC_BIND_CLASS, 0x80}};
// The empty entry 0 makes the index equal the transformation number, so the record below gives 2
// transformations for an array of three.
const lc_transname transname[3] = {
    {"", 0, 0, 0}, {"toupper", 1, 0, kUpperLimit}, {"tolower", 2, 0, kLowerLimit}};
// `kMasks + 1` makes index -1 valid: it reads kMasks[0], which leaves room for EOF. The 14 is the
// length of bindtab and must change with it.
const lc_ctype lc_ctype_rec = {
    header(LC_TYPE_CTYPE, sizeof(lc_ctype), __ctype_init, &user_methods_ctype, &native_methods_ctype),
    0, &lc_cmap_rec, 0, kMaxCode, kUpperLimit, kLowerLimit,
    kit_case + kUpperDirectOffset, kit_case + kLowerDirectOffset, kMasks + 1, kQmask, kit_qidx, kMaxCode,
    14, bindtab, 2, transname, kTranstabs, 521, kCompat, {}};

// Collate.
const lc_coll_methods methods_collate = {
    0, __strcoll_std, __strxfrm_std, __wcscoll_std, __wcsxfrm_std, __fnmatch_std,
    __regcomp_std, __regerror_std, __regexec_std, __regfree_std, {}};
const lc_word sort[2] = {0, 0};
// One pointer per weight table; `sort` has one word for each as well.
const uint32_t *const colltbl[2] = {kit_wgts0, kit_wgts1};
const lc_coll lc_coll_rec = {
    header(LC_TYPE_COLLATE, sizeof(lc_coll), __collate_init, &methods_collate, &methods_collate),
    0, &lc_cmap_rec, 1, sort, 0, kMaxCode, kMaxCode, {}, colltbl, 0, kSubstitutionCount, kSubstitutions};

// Monetary, numeric, time, messages.
const lc_mon_methods methods_monetary = {0, 0, __strfmon_std, {}};
// The strings are kLconv's own pointers, and the root record hands out kLconv itself, so both
// views agree.
const lc_mon lc_mon_rec = {
    header(LC_TYPE_MONETARY, sizeof(lc_mon), __monetary_init, &methods_monetary, &methods_monetary), 0,
    kLconv.int_curr_symbol, kLconv.currency_symbol, kLconv.mon_decimal_point, kLconv.mon_thousands_sep,
    kLconv.mon_grouping, kLconv.positive_sign, kLconv.negative_sign,
    {kLconv.int_frac_digits, kLconv.frac_digits, kLconv.p_cs_precedes, kLconv.p_sep_by_space,
     kLconv.n_cs_precedes, kLconv.n_sep_by_space, kLconv.p_sign_posn, kLconv.n_sign_posn}};

// This category has no methods of its own; a zeroed block gives the header a non-null address with
// only null entries.
const lc_word methods_numeric[8] = {};
const lc_num lc_num_rec = {
    header(LC_TYPE_NUMERIC, sizeof(lc_num), __numeric_init, methods_numeric, methods_numeric), 0,
    kLconv.decimal_point, kLconv.thousands_sep, kLconv.grouping};

const lc_time_methods methods_time = {0, 0, __strftime_std, __strptime_std, __getdate_std, __wcsftime_std, {}};
// A list with no eras: just the terminating null.
const char *const era_strings[1] = {nullptr};
#define LI(item) kLanginfo[LC_LI_##item]
// The arrays of seven and twelve are weekday and month names in two forms each. The record's order
// isn't kLanginfo's: 8-14 come before 1-7, and 27-38 before 15-26. A mix-up would compile, as the
// types are the same.
const lc_time lc_time_rec = {
    header(LC_TYPE_TIME, sizeof(lc_time), __time_init, &methods_time, &methods_time), 0,
    LI(D_FMT), LI(T_FMT), LI(D_T_FMT), LI(T_FMT_AMPM),
    {kLanginfo[8], kLanginfo[9], kLanginfo[10], kLanginfo[11], kLanginfo[12], kLanginfo[13], kLanginfo[14]},
    {kLanginfo[1], kLanginfo[2], kLanginfo[3], kLanginfo[4], kLanginfo[5], kLanginfo[6], kLanginfo[7]},
    {kLanginfo[27], kLanginfo[28], kLanginfo[29], kLanginfo[30], kLanginfo[31], kLanginfo[32], kLanginfo[33],
     kLanginfo[34], kLanginfo[35], kLanginfo[36], kLanginfo[37], kLanginfo[38]},
    {kLanginfo[15], kLanginfo[16], kLanginfo[17], kLanginfo[18], kLanginfo[19], kLanginfo[20], kLanginfo[21],
     kLanginfo[22], kLanginfo[23], kLanginfo[24], kLanginfo[25], kLanginfo[26]},
    LI(AM_STR), LI(PM_STR), era_strings, LI(ERA_D_FMT), LI(ERA_T_FMT), LI(ERA_D_T_FMT), LI(ALT_DIGITS),
    LI(DATE_FMT)};

const lc_word methods_messages[8] = {};
const lc_messages lc_messages_rec = {
    header(LC_TYPE_MESSAGES, sizeof(lc_messages), __messages_init, methods_messages, methods_messages), 0,
    LI(YESEXPR), LI(NOEXPR), LI(YESSTR), LI(NOSTR)};

// Root.
const lc_loc_methods methods_root = {0, __nl_langinfo_std, __localeconv_std, {}};
// Ties the categories together, so they must all be defined above; the pointers follow the
// record's field order, not the order of definition. The strings are listed singly because an
// array can't initialise another. There are 59, indices 0 to 58, and LC_LI_COUNT has to agree: an
// entry left out at the end would be a null pointer within the count.
const lc_loc lc_loc_rec = {
    header(LC_TYPE_ROOT, sizeof(lc_loc), __locale_init, &methods_root, &methods_root), 0,
    &kLconv, &lc_cmap_rec, &lc_coll_rec, &lc_ctype_rec, &lc_mon_rec, &lc_num_rec, &lc_messages_rec,
    &lc_time_rec, LC_LI_COUNT,
    {kLanginfo[0], kLanginfo[1], kLanginfo[2], kLanginfo[3], kLanginfo[4],
     kLanginfo[5], kLanginfo[6], kLanginfo[7], kLanginfo[8], kLanginfo[9], kLanginfo[10], kLanginfo[11],
     kLanginfo[12], kLanginfo[13], kLanginfo[14], kLanginfo[15], kLanginfo[16], kLanginfo[17], kLanginfo[18],
     kLanginfo[19], kLanginfo[20], kLanginfo[21], kLanginfo[22], kLanginfo[23], kLanginfo[24], kLanginfo[25],
     kLanginfo[26], kLanginfo[27], kLanginfo[28], kLanginfo[29], kLanginfo[30], kLanginfo[31], kLanginfo[32],
     kLanginfo[33], kLanginfo[34], kLanginfo[35], kLanginfo[36], kLanginfo[37], kLanginfo[38], kLanginfo[39],
     kLanginfo[40], kLanginfo[41], kLanginfo[42], kLanginfo[43], kLanginfo[44], kLanginfo[45], kLanginfo[46],
     kLanginfo[47], kLanginfo[48], kLanginfo[49], kLanginfo[50], kLanginfo[51], kLanginfo[52], kLanginfo[53],
     kLanginfo[54], kLanginfo[55], kLanginfo[56], kLanginfo[57], kLanginfo[58]}};

}  // namespace

// Allocates nothing and returns the same constant record on each call, so the caller must neither
// free nor write to it. C linkage keeps the name plain for a lookup by symbol.
extern "C" __attribute__((visibility("default"))) const lc_loc *instantiate() { return &lc_loc_rec; }

// The object's version word, the one other symbol it exports.
extern "C" __attribute__((visibility("default"))) const lc_word _lc_version = LC_VERSION;
