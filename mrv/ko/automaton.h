// The two-set (dubeolsik) hangul automaton of the Korean method: classifies
// each key, drives a state and an action table over the jamo collected so
// far, and leaves the completed output and the syllable being composed as
// UTF-8 strings.
#ifndef MRV_KO_AUTOMATON_H
#define MRV_KO_AUTOMATON_H

#include <cstdint>

namespace mrv_ko {

struct Automaton {
  int mode = 0;   // kept 0; no action changes it
  int state = 2;  // 2 to 13; 2 after reset
  unsigned char spare = 0;
  unsigned char initial = 0;
  unsigned char vowel = 0;
  unsigned char final1 = 0;
  unsigned char final2 = 0;
  char output[20] = {};     // completed text and passed-through keys, UTF-8
  char composing[23] = {};  // the syllable being composed, UTF-8
};

void auto_init(Automaton* a);
// One step for one key byte.
void automata(unsigned char key, Automaton* a);
// Number of filled jamo slots (initial, vowel and finals).
int filled_slots(const Automaton& a);

// Sets the process-wide space flag when `set` is non-zero; returns the flag.
int hangul_space(int set);

// The internal letter and input class of a key.
struct CookedKey {
  unsigned char letter;
  int klass;
};
CookedKey cook_input(unsigned char key);

// The two-byte code of the collected jamo (how = 0 take, 1 take without the
// last final, which becomes the next initial, 2 only look).
uint16_t make_code(Automaton* a, int how);
// Appends the UTF-8 form of one syllable code (or byte below 0x80).
// Returns the number of bytes written (1 or 3) into `out` (room for 3).
int ojh2utf(uint16_t code, char* out);

}  // namespace mrv_ko

extern "C" {
// Inverses of the automaton's code tables, exported for other code-set
// modules: the internal letter less 0x40 (consonants) or 0x60 (vowels),
// 0 for the empty slot, -1 for a code no letter has.
__attribute__((visibility("default"))) extern const short Y19_32[20];
__attribute__((visibility("default"))) extern const short Y21_32[32];
__attribute__((visibility("default"))) extern const short Y28_32[28];
}

#endif
