/* The 2350 hangul syllables of KS X 1001 (Wansung), described by groups of
   initial and vowel: group g = L * 21 + V, with L and V in Unicode order.
   cmp_srchtbl[g] is the EUC-KR code of the group's first syllable (0 when the
   group has none); bit T + 1 of cmp_bitmap[g] is set when the syllable with
   final T (0 for none) is in KS X 1001.  Generated from glibc's EUC-KR
   converter; shared by the Korean conversion method and the Johab module. */
#ifndef TOOLS_KO_HANGUL_KO_HANGUL_TABLES_H
#define TOOLS_KO_HANGUL_KO_HANGUL_TABLES_H

#define KO_HANGUL_GROUPS (19 * 21)

#ifdef __cplusplus
extern "C" {
#endif

extern const unsigned short cmp_srchtbl[KO_HANGUL_GROUPS];
extern const unsigned int cmp_bitmap[KO_HANGUL_GROUPS];

#ifdef __cplusplus
}
#endif

#endif
