// The two conversions of sjistty: Shift-JIS (with the user-defined area and
// the IBM and NEC-selected IBM extensions) to EUC-JP, building a new chain,
// and EUC-JP to Shift-JIS in place. A character cut off at the end of a
// message is kept for the next one.
#ifndef STRMOD_SJIS_CONV_H
#define STRMOD_SJIS_CONV_H

#include "strmod/ktx_subr.h"

namespace sjis {

struct ReadPartial {
  unsigned char bytes[2] = {0, 0};  // 0x8E, 0x8F or a lead; after 0x8F its second byte
  int count = 0;
};

// Shift-JIS in the chain in (the held lead byte *partial first) -> EUC-JP
// appended to out. Returns 0, or ENOMEM with *partial unchanged.
int sj2euc(const mblk_t* in, ktx::OutChain& out, unsigned char* partial);

// One Shift-JIS byte (faked input) with the held lead *partial: the EUC-JP
// bytes it completes into out (up to 3); returns their number, 0 when the
// byte is held as a lead.
int sj2euc_byte(unsigned byte, unsigned char* partial, unsigned char* out);

// One EUC-JP chain to Shift-JIS in place; *mp may be replaced (a block for a
// resumed character, private copies of shared blocks). Returns 0 or ENOMEM.
int euc2sj(mblk_t** mp, ReadPartial* partial);

// The Shift-JIS code of an IBM extended character given as JIS X 0212 in EUC
// form, or 0xFFFF.
unsigned lookuptbl(unsigned code);

}  // namespace sjis

#endif
