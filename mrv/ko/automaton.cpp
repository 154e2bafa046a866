// Two-set hangul automaton.  Jamo are held as "internal letters": a
// consonant is 0x40 plus its position among the KS X 1001 row 4 consonants,
// a vowel 0x60 plus its position.  The collected jamo become a 16-bit
// syllable code: bit 15 set, initial in bits 14-10, vowel in 9-5, final in
// 4-0, which is then written out as UTF-8.
#include "mrv/ko/automaton.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace mrv_ko {
namespace {

// Shared by all automata in the process; hangul_space can set it but not clear it.
int g_space_flag = 0;

// Code of each internal letter in the three positions; -1: cannot stand there.
constexpr short X32_19[32] = {-1, 10, 11, -1, 12, -1, -1, 13, 14, 15, -1, -1, -1, -1, -1, -1,
                              -1, 16, 17, 18, -1, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, -1};
// The codes skip multiples of four as well as 0 and 1; ojh2utf closes these gaps by arithmetic.
// Code 1 is kept for an empty vowel slot.
constexpr short X32_21[32] = {-1, -1, 2,  3,  5,  6,  7,  9,  -1, -1, 10, 11, 13, 14, 15, 17,
                              -1, -1, 18, 19, 21, 22, 23, 25, -1, -1, 26, 27, 29, -1, -1, -1};
// Final codes run from 2 to 28 without a gap, 1 meaning no final. The entries for 0x48, 0x53 and
// 0x59 are -1 because those doubled consonants cannot end a syllable; their keys form class 1.
constexpr short X32_28[32] = {-1, 2,  3,  4,  5,  6,  7,  8,  -1, 9,  10, 11, 12, 13, 14, 15,
                              16, 17, 18, -1, 19, 20, 21, 22, 23, -1, 24, 25, 26, 27, 28, -1};

// Internal letters of the jamo that matter to the tables below.
enum : unsigned char {
  kG = 0x41, kN = 0x44, kR = 0x49, kM = 0x51, kB = 0x52, kS = 0x55, kJ = 0x58,
  kT = 0x5C, kP = 0x5D, kH = 0x5E,
  kO = 0x6C, kU = 0x73, kEu = 0x7A, kA = 0x62, kAe = 0x63, kEo = 0x66, kE = 0x67, kI = 0x7C,
};

// Key -> (internal letter, class); keys not listed are class 20.
struct KeyClass {
  char key;
  unsigned char letter;
  unsigned char klass;
};
// Classes 1 to 10 are consonants and 11 to 17 vowels. Classes 2 to 5 (g, n, r, b) can begin a
// final cluster and so lead to states 9 to 12. Shifted keys without a jamo of their own repeat the
// plain key's entry.
constexpr KeyClass kKeys[] = {
    {'E', 0x48, 1},  {'Q', 0x53, 1},  {'W', 0x59, 1},  {'r', 0x41, 2},  {'s', 0x44, 3},
    {'S', 0x44, 3},  {'f', 0x49, 4},  {'F', 0x49, 4},  {'q', 0x52, 5},  {'R', 0x42, 6},
    {'e', 0x47, 6},  {'T', 0x56, 6},  {'d', 0x57, 6},  {'D', 0x57, 6},  {'c', 0x5A, 6},
    {'C', 0x5A, 6},  {'z', 0x5B, 6},  {'Z', 0x5B, 6},  {'t', 0x55, 7},  {'w', 0x58, 8},
    {'g', 0x5E, 9},  {'G', 0x5E, 9},  {'a', 0x51, 10}, {'A', 0x51, 10}, {'x', 0x5C, 10},
    {'X', 0x5C, 10}, {'v', 0x5D, 10}, {'V', 0x5D, 10}, {'i', 0x64, 11}, {'I', 0x64, 11},
    {'O', 0x65, 11}, {'u', 0x6A, 11}, {'U', 0x6A, 11}, {'P', 0x6B, 11}, {'y', 0x72, 11},
    {'Y', 0x72, 11}, {'b', 0x77, 11}, {'B', 0x77, 11}, {'k', 0x62, 12}, {'K', 0x62, 12},
    {'o', 0x63, 12}, {'j', 0x66, 13}, {'J', 0x66, 13}, {'p', 0x67, 13}, {'l', 0x7C, 14},
    {'L', 0x7C, 14}, {'h', 0x6C, 15}, {'H', 0x6C, 15}, {'n', 0x73, 16}, {'N', 0x73, 16},
    {'m', 0x7A, 17}, {'M', 0x7A, 17},
};

// Action and next state per state (rows 0 to 13) and class (0 to 20).  Rows
// 0 and 1 and columns 0, 18 and 19 are never reached; they pass keys through.
struct Step {
  // 4 passes the key, 5 starts a syllable, 6 adds its vowel, 7 and 8 its first and second final. 9
  // outputs the syllable and starts another, 10 outputs it and a lone vowel, 13 outputs it and
  // passes the key. 14 combines vowels, 15 outputs a lone vowel, 17 moves the last final into the
  // next syllable.
  unsigned char action;
  unsigned char next;
};
using Row = Step[21];

constexpr Step P{4, 2};  // pass through, back to state 2

// Builds one row from the class 1-17 entries and the class 20 entry.
struct RowSpec {
  // Entry i belongs to class i + 1.
  Step classes[17];
  Step other;
};

// The keys r, k, s, k run 2 to 4 (action 5), 4 to 8 (action 6), 8 to 10 (action 7) and 10 to 8
// (action 17): n is first taken as a final, then the vowel pulls it over, leaving ga as output and
// na being composed.
constexpr RowSpec kRows[14] = {
    {{P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P}, P},
    {{P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P}, P},
    // 2: nothing collected
    {{{5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4},
      {15, 3}, {15, 3}, {15, 3}, {15, 3}, {15, 3}, {15, 3}, {15, 3}}, {4, 2}},
    // 3: a lone vowel was just output
    {{{5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4}, {5, 4},
      {15, 3}, {15, 3}, {15, 3}, {15, 3}, {15, 3}, {15, 3}, {15, 3}}, {4, 2}},
    // 4: an initial consonant
    {{{9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4},
      {6, 8}, {6, 8}, {6, 8}, {6, 8}, {6, 5}, {6, 6}, {6, 7}}, {13, 2}},
    // 5: initial and o
    {{{9, 4}, {7, 9}, {7, 10}, {7, 11}, {7, 12}, {7, 13}, {7, 13}, {7, 13}, {7, 13}, {7, 13},
      {10, 3}, {14, 8}, {10, 3}, {14, 8}, {10, 3}, {10, 3}, {10, 3}}, {13, 2}},
    // 6: initial and u
    {{{9, 4}, {7, 9}, {7, 10}, {7, 11}, {7, 12}, {7, 13}, {7, 13}, {7, 13}, {7, 13}, {7, 13},
      {10, 3}, {10, 3}, {14, 8}, {14, 8}, {10, 3}, {10, 3}, {10, 3}}, {13, 2}},
    // 7: initial and eu
    {{{9, 4}, {7, 9}, {7, 10}, {7, 11}, {7, 12}, {7, 13}, {7, 13}, {7, 13}, {7, 13}, {7, 13},
      {10, 3}, {10, 3}, {10, 3}, {14, 8}, {10, 3}, {10, 3}, {10, 3}}, {13, 2}},
    // 8: initial and a vowel that cannot combine further
    {{{9, 4}, {7, 9}, {7, 10}, {7, 11}, {7, 12}, {7, 13}, {7, 13}, {7, 13}, {7, 13}, {7, 13},
      {10, 3}, {10, 3}, {10, 3}, {10, 3}, {10, 3}, {10, 3}, {10, 3}}, {13, 2}},
    // 9: final g
    {{{9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {8, 13}, {9, 4}, {9, 4}, {9, 4},
      {17, 8}, {17, 8}, {17, 8}, {17, 8}, {17, 5}, {17, 6}, {17, 7}}, {13, 2}},
    // 10: final n
    {{{9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {8, 13}, {8, 13}, {9, 4},
      {17, 8}, {17, 8}, {17, 8}, {17, 8}, {17, 5}, {17, 6}, {17, 7}}, {13, 2}},
    // 11: final r
    {{{9, 4}, {8, 13}, {9, 4}, {9, 4}, {8, 13}, {9, 4}, {8, 13}, {9, 4}, {8, 13}, {8, 13},
      {17, 8}, {17, 8}, {17, 8}, {17, 8}, {17, 5}, {17, 6}, {17, 7}}, {13, 2}},
    // 12: final b
    {{{9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {8, 13}, {9, 4}, {9, 4}, {9, 4},
      {17, 8}, {17, 8}, {17, 8}, {17, 8}, {17, 5}, {17, 6}, {17, 7}}, {13, 2}},
    // 13: a complete syllable whose final cannot grow
    {{{9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4}, {9, 4},
      {17, 8}, {17, 8}, {17, 8}, {17, 8}, {17, 5}, {17, 6}, {17, 7}}, {13, 2}},
};

Step table_step(int state, int klass) {
  // A state outside the table is treated as nothing collected.
  if (state < 0 || state > 13) state = 2;
  const RowSpec& row = kRows[state];
  if (klass >= 1 && klass <= 17) return row.classes[klass - 1];
  if (klass == 20) return row.other;
  return P;
}

// A final code of -1 sets all 16 bits, so this value marks a consonant that cannot be a final.
constexpr uint16_t kInvalidCode = 0xFFFF;

// The lone jamo: code -> UTF-8 (packed), sorted by code.
struct LoneJamo {
  uint16_t code;
  uint32_t utf8;
};

// Vowel codes in Unicode order and initial codes 10..28 in Unicode order.
constexpr unsigned char kVowelCodes[21] = {2,  3,  5,  6,  7,  9,  10, 11, 13, 14, 15,
                                           17, 18, 19, 21, 22, 23, 25, 26, 27, 29};
// Entry i belongs to initial code 10 + i. The skipped code points, such as 0x3133, are clusters
// that occur only as finals.
constexpr char16_t kInitialJamo[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                       0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                       0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// Holds for code points that take three bytes, 0x800 to 0xFFFF. U+AC00 gives EA, B0, 80, packed as
// 0xEAB080 with the first byte highest.
constexpr uint32_t pack3(char32_t c) {
  return (0xE0u | c >> 12) << 16 | (0x80u | (c >> 6 & 0x3F)) << 8 | (0x80u | (c & 0x3F));
}

struct LoneTable {
  LoneJamo entries[40];
};

// A lone vowel has the empty initial 9 and a lone consonant the empty vowel 1, both with the empty
// final 1. The vowel a becomes 0x8000 + 0x2400 + 0x40 + 1 = 0xA441, and the consonant g 0xA821.
constexpr LoneTable make_lone_table() {
  LoneTable t{};
  int n = 0;
  for (int i = 0; i < 21; ++i)
    t.entries[n++] = {static_cast<uint16_t>(0x8000 | 9 << 10 | kVowelCodes[i] << 5 | 1),
                      pack3(0x314F + i)};
  for (int i = 0; i < 19; ++i)
    t.entries[n++] = {static_cast<uint16_t>(0x8000 | (10 + i) << 10 | 1 << 5 | 1),
                      pack3(kInitialJamo[i])};
  // Insertion sort by code (vowels with initial 9 all precede the consonants).
  for (int i = 1; i < 40; ++i)
    for (int j = i; j > 0 && t.entries[j - 1].code > t.entries[j].code; --j) {
      // Swapped by hand because std::swap is constexpr only from C++20 on, and the table is built
      // at compile time.
      LoneJamo tmp = t.entries[j];
      t.entries[j] = t.entries[j - 1];
      t.entries[j - 1] = tmp;
    }
  return t;
}

constexpr LoneTable ojh2utf_tbl = make_lone_table();

void print_error() { std::fputs("Disaster in Hangul Automata!!\n", stderr); }

int initial_code(unsigned char slot) {
  // An empty slot yields 9, the code for no initial; the two functions below yield 1 in the same
  // way.
  return slot < 0x41 || slot >= 0x80 ? 9 : X32_19[(slot - 0x40) & 0x1F];
}
int vowel_code(unsigned char slot) {
  return slot < 0x61 || slot >= 0x80 ? 1 : X32_21[(slot - 0x60) & 0x1F];
}
int final_code(unsigned char slot) {
  return slot < 0x41 || slot >= 0x80 ? 1 : X32_28[(slot - 0x40) & 0x1F];
}

// The amount a second final adds to the first's code to form a cluster.
int cluster_add(unsigned char first, unsigned char second) {
  // Cluster codes directly follow the code of their first consonant: r is 9, so r with g is 10 and
  // r with h is 16. Pairs that form no cluster add 0.
  switch (first) {
    case kG: return second == kS ? 2 : 0;
    case kN: return second == kJ ? 1 : second == kH ? 2 : 0;
    case kR:
      switch (second) {
        case kG: return 1;
        case kM: return 2;
        case kB: return 3;
        case kS: return 4;
        case kT: return 5;
        case kP: return 6;
        case kH: return 7;
        default: return 0;
      }
    case kB: return second == kS ? 1 : 0;
    case kS: return second == kS ? 1 : 0;
    default: return 0;
  }
}

// For g, a, n the codes are 10, 2 and 5, giving 0x2800 + 0x40 + 5 and, with the top bit, 0xA845.
uint16_t slots_code(unsigned char initial, unsigned char vowel, unsigned char f1, unsigned char f2) {
  int fin = final_code(f1);
  if (f1 && f2) fin += cluster_add(f1, f2);
  // Computed in 16 bits: a -1 entry fills the lower bits with ones.
  unsigned code = static_cast<unsigned>(initial_code(initial)) << 10 |
                  static_cast<unsigned>(vowel_code(vowel)) << 5 | static_cast<unsigned>(fin);
  return static_cast<uint16_t>(code | 0x8000);
}

void append_code(char* s, size_t cap, uint16_t code) {
  if (code == kInvalidCode) {
    print_error();
    return;
  }
  size_t n = std::strlen(s);
  // Without room for both bytes and the terminator nothing is added, so no half code is left.
  // Final codes are at least 1, so the low byte is never 0 and the buffers can be handled as C
  // strings.
  if (n + 2 >= cap) return;
  s[n] = static_cast<char>(code >> 8);
  s[n + 1] = static_cast<char>(code & 0xFF);
  s[n + 2] = '\0';
}

void append_byte(char* s, size_t cap, unsigned char b) {
  size_t n = std::strlen(s);
  if (n + 1 >= cap) return;
  s[n] = static_cast<char>(b);
  s[n + 1] = '\0';
}

// Output only grows within one key, since a key may finish a syllable and add something after it;
// attempt replaces the composing text and leaves the slots as they are.
void take(Automaton* a, int how) { append_code(a->output, sizeof a->output, make_code(a, how)); }
void attempt(Automaton* a) {
  a->composing[0] = '\0';
  append_code(a->composing, sizeof a->composing, make_code(a, 2));
}

void pass_through(Automaton* a, unsigned char key) {
  // With the flag set a space travels as the two-byte code 0xA1A1, which lies below ojh2utf's
  // lowest syllable code and so still comes out as one space.
  if (key == ' ' && g_space_flag) {
    a->spare = 0xA1;
    append_code(a->output, sizeof a->output, 0xA1A1);
  } else {
    append_byte(a->output, sizeof a->output, key);
  }
}

// Relies on compound vowels directly following their base letter: o is 0x6C, and with a, ae or i
// it becomes 0x6D, 0x6E or 0x6F. 0 means the two do not combine.
unsigned char vowel_mix(unsigned char vowel, unsigned char letter) {
  if (vowel == kO) return letter == kA ? kO + 1 : letter == kAe ? kO + 2 : letter == kI ? kO + 3 : 0;
  if (vowel == kU) return letter == kEo ? kU + 1 : letter == kE ? kU + 2 : letter == kI ? kU + 3 : 0;
  if (vowel == kEu) return letter == kI ? kEu + 1 : 0;
  return 0;
}

// Converts a string of two-byte codes and bytes to UTF-8 in place.
void johap2utf(char* s, size_t cap) {
  // A separate buffer is needed because two bytes of code can grow to three of UTF-8, which would
  // overwrite input not yet read.
  char out[64];
  size_t n = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (*p && n + 3 < sizeof out) {
    if (*p >= 0x80) {
      if (!p[1]) break;
      n += static_cast<size_t>(ojh2utf(static_cast<uint16_t>(p[0] << 8 | p[1]), out + n));
      p += 2;
    } else {
      out[n++] = static_cast<char>(*p++);
    }
  }
  n = std::min(n, cap - 1);
  std::memcpy(s, out, n);
  s[n] = '\0';
}

// Action 7 and 8's fallback: the consonant cannot stand as a final, so it
// starts the next syllable.
void start_over_with(Automaton* a, unsigned char* slot, const CookedKey& k) {
  *slot = 0;
  // The slot is cleared before this call, so the syllable goes out without the refused consonant,
  // which then becomes the new initial.
  take(a, 0);
  a->initial = k.letter;
  attempt(a);
  // Replaces the state automata had already set for a final: the next key must find a syllable
  // with just an initial, state 4.
  a->state = table_step(2, k.klass).next;
}

}  // namespace

// A zero argument only asks for the current setting.
int hangul_space(int set) {
  if (set) g_space_flag = 1;
  return g_space_flag;
}

CookedKey cook_input(unsigned char key) {
  for (const KeyClass& k : kKeys)
    if (static_cast<unsigned char>(k.key) == key) return {k.letter, k.klass};
  return {key, 20};
}

void auto_init(Automaton* a) { *a = Automaton{}; }

int filled_slots(const Automaton& a) {
  return (a.initial != 0) + (a.vowel != 0) + (a.final1 != 0) + (a.final2 != 0);
}

// Mode 2 only reads the slots, mode 1 returns the syllable without its last final and makes that
// the new initial, and any other mode returns it and clears the slots. A letter can move from
// final to initial unchanged because slots hold internal letters, not position codes.
uint16_t make_code(Automaton* a, int how) {
  if (how == 2) return slots_code(a->initial, a->vowel, a->final1, a->final2);
  if (how == 1) {
    unsigned char moved;
    uint16_t code;
    if (a->final2) {
      moved = a->final2;
      code = slots_code(a->initial, a->vowel, a->final1, 0);
    } else {
      moved = a->final1;
      code = slots_code(a->initial, a->vowel, 0, 0);
    }
    a->initial = moved;
    a->vowel = a->final1 = a->final2 = 0;
    return code;
  }
  uint16_t code = slots_code(a->initial, a->vowel, a->final1, a->final2);
  a->initial = a->vowel = a->final1 = a->final2 = 0;
  return code;
}

int ojh2utf(uint16_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  // The bounds are the lone vowel a, 0xA441, and the last syllable, 0xF3BC (initial 28, vowel 29,
  // final 28). Two-byte codes outside them become a space.
  if (code < 0xA441 || code > 0xF3BC) {
    out[0] = ' ';
    return 1;
  }
  int I = code >> 10 & 0x1F, M = code >> 5 & 0x1F, F = code & 0x1F;
  uint32_t word = 0;
  // With initial or vowel empty the code must match a lone jamo exactly; one that also has a final
  // is not in the table and gives a space.
  if (I == 9 || M == 1) {
    const LoneJamo* begin = std::begin(ojh2utf_tbl.entries);
    const LoneJamo* end = std::end(ojh2utf_tbl.entries);
    const LoneJamo* it = std::lower_bound(begin, end, code,
                                          [](const LoneJamo& e, uint16_t c) { return e.code < c; });
    if (it == end || it->code != code) {
      out[0] = ' ';
      return 1;
    }
    word = it->utf8;
  } else {
    // Removes the gaps in the vowel codes: 2 gives 0, 5 gives 5 - 1 - 2 = 2 and 29 gives 29 - 7 -
    // 2 = 20.
    int m = M - (M >> 2) - 2, f = F - 1;
    if (I < 10 || I > 28 || m < 0 || m > 20 || f < 0 || f > 29) {
      out[0] = ' ';
      return 1;
    }
    // Each initial spans 21 * 28 = 588 syllables and each vowel 28. Code 0xA845 has I 10, M 2 and
    // F 5, hence 0xAC00 + 4.
    word = pack3(0xAC00 + (I - 10) * 588 + m * 28 + f);
  }
  out[0] = static_cast<char>(word >> 16);
  out[1] = static_cast<char>(word >> 8);
  out[2] = static_cast<char>(word);
  return 3;
}

// Both strings are rebuilt for every key, so the caller must use the output before the next call;
// the slots and the state carry over.
void automata(unsigned char key, Automaton* a) {
  a->output[0] = a->composing[0] = '\0';
  CookedKey k = cook_input(key);
  Step step = table_step(a->state, k.klass);
  // Set before the action runs, because start_over_with may replace it.
  a->state = step.next;
  switch (step.action) {
    case 4:
      pass_through(a, key);
      break;
    case 5:
      a->initial = k.letter;
      attempt(a);
      break;
    case 6:
      a->vowel = k.letter;
      attempt(a);
      break;
    case 7:
      a->final1 = k.letter;
      // The consonant is stored first so that make_code can test the whole syllable; mode 2 leaves
      // the slots in place for either branch.
      if (make_code(a, 2) == kInvalidCode)
        start_over_with(a, &a->final1, k);
      else
        attempt(a);
      break;
    case 8:
      a->final2 = k.letter;
      if (make_code(a, 2) == kInvalidCode)
        start_over_with(a, &a->final2, k);
      else
        attempt(a);
      break;
    case 9:
      take(a, 0);
      a->initial = k.letter;
      attempt(a);
      break;
    case 10:
      // The first take empties the slots, so the vowel that follows is coded alone. Nothing is
      // left composing, which fits state 3.
      take(a, 0);
      a->vowel = k.letter;
      take(a, 0);
      break;
    case 13:
      take(a, 0);
      pass_through(a, key);
      break;
    case 14: {
      // Kept so that the syllable can go out with its former vowel if the mix fails.
      unsigned char old = a->vowel;
      unsigned char mixed = vowel_mix(old, k.letter);
      a->vowel = mixed;
      if (mixed && make_code(a, 2) != kInvalidCode) {
        attempt(a);
      } else {
        a->vowel = old;
        take(a, 0);
        a->vowel = k.letter;
        take(a, 0);
      }
      break;
    }
    case 15:
      a->vowel = k.letter;
      take(a, 0);
      break;
    case 17:
      // With finals r and g, the syllable goes out with r only and g becomes the initial for this
      // vowel.
      take(a, 1);
      a->vowel = k.letter;
      attempt(a);
      break;
    default:
      break;
  }
  // Until here both strings hold two-byte codes; callers see only UTF-8.
  johap2utf(a->output, sizeof a->output);
  johap2utf(a->composing, sizeof a->composing);
}

}  // namespace mrv_ko

extern "C" {
// Reverses X32_19: the index is the initial code minus 9 and the value the letter minus 0x40, so
// code 12 finds 0x04 at index 3.
const short Y19_32[20] = {0,    0x01, 0x02, 0x04, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13,
                          0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E};
// Reverses X32_21, indexed by the vowel code itself: 13 gives 0x0C, the letter 0x6C. Unused codes
// give -1.
const short Y21_32[32] = {-1,   0,    0x02, 0x03, -1,   0x04, 0x05, 0x06, -1, 0x07, 0x0A,
                          0x0B, -1,   0x0C, 0x0D, 0x0E, -1,   0x0F, 0x12, 0x13, -1, 0x14,
                          0x15, 0x16, -1,   0x17, 0x1A, 0x1B, -1,   0x1C, -1,   -1};
// Reverses X32_28 with the final code minus 1 as index; index 0 is the empty final.
const short Y28_32[28] = {0,    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x09, 0x0A,
                          0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x14, 0x15,
                          0x16, 0x17, 0x18, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E};
}
