// The conversions of utftty: EUC-JP to UTF-8 going down (and for faked
// input) and UTF-8 to EUC-JP coming up, one byte at a time, with the bytes
// of an unfinished character kept between messages.
#ifndef STRMOD_UTFTTY_CONV_H
#define STRMOD_UTFTTY_CONV_H

#include "strmod/ktx_subr.h"

namespace utf {

// Bytes of an unfinished character.
struct Held {
  unsigned char bytes[8] = {};
  int count = 0;
};

// Where the converted bytes of one input byte go: at most 8 of them.
struct Bytes {
  unsigned char b[8];
  int n = 0;
  void put(unsigned c) { b[n++] = static_cast<unsigned char>(c); }
};

// One EUC-JP byte -> UTF-8 bytes (appended to out).
void euc_to_utf8_byte(unsigned byte, Held& held, Bytes& out);
// One UTF-8 byte -> EUC-JP bytes (appended to out).
void utf8_to_euc_byte(unsigned byte, Held& held, Bytes& out);

// A chain through one of the byte converters into out; 0, or ENOMEM with
// held as it was.
int ktx_euc_to_utf8(const mblk_t* in, ktx::OutChain& out, Held& held);
int ktx_utf8_to_euc(const mblk_t* in, ktx::OutChain& out, Held& held);

// One EUC-JP character (2 or 3 bytes; 0x8E, 0x8F or a lead first) -> its
// code point.
unsigned ktx_euc_to_ucs2(const unsigned char* bytes);
// A code point -> its 16-bit EUC code (form told by the high bits).
unsigned _ktx_ucs2_to_euc16(unsigned code);

}  // namespace utf

#endif
