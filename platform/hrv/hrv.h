/* Stand-in for libhrv.so, the converter library behind the Epson print
   filters: an EUC-TW character (its bytes and a terminating zero) becomes
   the printer's two-byte code and a terminating zero.

   ceuctobig5: the Big5 code of the character (through the C library's
   EUC-TW and BIG5 converters). A character Big5 lacks, or bytes that are no
   EUC-TW character, give the Big5 ideographic space 0xA1 0x40.

   ceuctocns: the printer's CNS code, which is the character's CNS 11643 row
   and column as 7-bit bytes (0x21 to 0x7E) within its plane; the filter
   selects the plane (SO for plane 1, ESC n for plane 2) before it sends the
   code. Plane 1 is the two-byte form 0xA1-0xFE 0xA1-0xFE, plane p the form
   0x8E 0xA0+p row column. Bytes that are no EUC-TW character known to the C
   library give the CNS ideographic space 0x21 0x21.

   Both return 0 for a converted character and -1 when the blank was
   written. */
#ifndef PLATFORM_HRV_HRV_H
#define PLATFORM_HRV_HRV_H

#ifdef __cplusplus
extern "C" {
#endif

int ceuctocns(unsigned char* out, const unsigned char* in);
int ceuctobig5(unsigned char* out, const unsigned char* in);

#ifdef __cplusplus
}
#endif

#endif
