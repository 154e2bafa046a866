// Wansung (EUC-KR, KS X 1001) <-> Johap, the combinational code of KS X
// 1001, character by character: hangul syllables by their initial, vowel and
// final through the KS X 1001 hangul tables, symbols, hanja and the
// user-defined rows by row arithmetic.
#ifndef STRMOD_JOHAP_H
#define STRMOD_JOHAP_H

namespace johap {

constexpr unsigned kNone = 0xFFFF;

// A two-byte Wansung code -> Johap, or kNone; a first byte that cannot
// start a Wansung character gives the pair back unchanged.
unsigned wansungtojohap(unsigned code);
// A two-byte Johap code -> Wansung, or kNone.
unsigned johaptowansung(unsigned code);
// A Wansung hangul syllable -> its Johap code, or kNone.
unsigned c2j(unsigned code);
// A Wansung hangul syllable -> the two-byte syllable code of the Korean
// conversion method's automaton (bit 15, initial + 10, vowel, final + 1),
// or kNone.
unsigned c2p(unsigned code);
// The class flags of a byte (0x01 first byte, 0x02 second byte, 0x04
// symbol rows, 0x08 hangul, 0x10 hanja, 0x20 user-defined rows).
unsigned kchkctype(unsigned byte);

}  // namespace johap

#endif
