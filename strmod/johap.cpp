// Johap <-> Wansung arithmetic over the KS X 1001 hangul group tables.
#include "strmod/johap.h"

#include <array>
#include <cstdint>

#include "strmod/korean_tables.h"
#include "tools/ko_hangul/ko_hangul_tables.h"

namespace johap {
namespace {

constexpr bool in(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// _hctype_, indexed by byte value plus 1 (index 0 stands for EOF).
constexpr std::array<std::uint8_t, 257> kCtype = [] {
  std::array<std::uint8_t, 257> t{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint8_t f = 0;
    if (in(b, 0xA1, 0xA6)) f = 0x07;
    else if (in(b, 0xA7, 0xAF)) f = 0x43;
    else if (in(b, 0xB0, 0xC8)) f = 0x0B;
    else if (b == 0xC9 || b == 0xFE) f = 0x23;
    else if (in(b, 0xCA, 0xFD)) f = 0x13;
    t[b + 1] = f;
  }
  return t;
}();

unsigned ctype(unsigned b) { return kCtype[(b & 0xFF) + 1]; }

// The next KS X 1001 cell after code: cell 0xFE continues at the next
// row's 0xA1.
unsigned next_cell(unsigned code) { return (code & 0xFF) == 0xFE ? code + 0xA3 : code + 1; }

// Cells from a to b (a <= b) in the hangul rows.
unsigned cell_distance(unsigned a, unsigned b) {
  return ((b >> 8) - (a >> 8)) * 94 + (b & 0xFF) - (a & 0xFF);
}

// Johap vowel code (3 to 29 with gaps) -> vowel index 0 to 20, or -1 for
// the fill code 2, -2 for codes no vowel has.
int vowel_index(unsigned m) {
  if (m == 2) return -1;
  const bool valid = in(m, 3, 7) || in(m, 10, 15) || in(m, 18, 23) || in(m, 26, 29);
  if (!valid) return -2;
  return static_cast<int>(m) - static_cast<int>((m - 2) >> 3) * 2 - 3;
}

// Johap final code -> final index + 1 (1 for none), or 0 for codes no final
// has (0, 18, 30, 31).
unsigned final_index(unsigned f) {
  if (f == 0 || f == 18 || f > 29) return 0;
  return f - f / 18;
}

unsigned hangul_to_wansung(unsigned j) {
  const unsigned initial = (j >> 10) & 31, m = (j >> 5) & 31, fcode = j & 31;
  const int v = vowel_index(m);
  const unsigned f = final_index(fcode);
  if (initial < 1 || initial > 20 || v == -2 || f == 0) return kNone;
  if (v < 0) {
    // An initial alone is its jamo; with a final but no vowel it is no
    // character (taking the initial alone would lose the final).
    if (initial >= 2) return f == 1 ? 0xA4A0 + korean_tables::Y19_32[initial - 1] : kNone;
    // Fill initial and vowel: only a final cluster stands alone as a jamo;
    // the all-fill code has no KS X 1001 form.
    return korean_tables::kFinalJamo[fcode];
  }
  if (initial < 2) return f > 1 ? kNone : 0xA4BF + static_cast<unsigned>(v);
  const unsigned g = (initial - 2) * 21 + static_cast<unsigned>(v);
  const unsigned mask = cmp_bitmap[g];
  if (!(mask >> f & 1u) || cmp_srchtbl[g] == 0) return kNone;
  unsigned code = cmp_srchtbl[g];
  for (unsigned bit = 0; bit < f; ++bit)
    if (mask >> bit & 1u) code = next_cell(code);
  return code;
}

}  // namespace

unsigned kchkctype(unsigned byte) { return ctype(byte); }

// The groups that have syllables, in code order (KS X 1001 sorts its
// hangul by initial, vowel and final, so group order is code order).
struct GroupList {
  std::array<std::uint16_t, KO_HANGUL_GROUPS> group{};
  int count = 0;
  GroupList() {
    for (int g = 0; g < KO_HANGUL_GROUPS; ++g)
      if (cmp_srchtbl[g] != 0) group[static_cast<std::size_t>(count++)] = static_cast<std::uint16_t>(g);
  }
};

// A Wansung code -> the initial L, vowel V and final T (0 for none) of the
// syllable, in Unicode order, by a search of the group rows; false when the
// search finds none.
bool decompose_by_search(unsigned code, unsigned& l, unsigned& v, unsigned& t) {
  static const GroupList groups;
  // The group whose first syllable is the largest not above code.
  int lo = 0, hi = groups.count - 1, found = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int g = groups.group[static_cast<std::size_t>(mid)];
    if (cmp_srchtbl[g] <= code) {
      found = g;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found < 0) return false;
  const unsigned distance = cell_distance(cmp_srchtbl[found], code);
  const unsigned mask = cmp_bitmap[found];
  unsigned seen = 0;
  for (unsigned bit = 1; bit < 32; ++bit) {
    if (!(mask >> bit & 1u)) continue;
    if (seen++ == distance) {
      l = static_cast<unsigned>(found) / 21;
      v = static_cast<unsigned>(found) % 21;
      t = bit - 1;
      return true;
    }
  }
  return false;
}

// What decompose_by_search gives for every cell of the hangul rows 0xB0 to
// 0xC8, worked out once: L << 10 | V << 5 | T, or kNoSyllable. Converting
// a syllable is then one load instead of a search and a walk over a mask.
class SyllableCells {
 public:
  static constexpr unsigned kFirstRow = 0xB0, kLastRow = 0xC8;
  static constexpr std::uint16_t kNoSyllable = 0xFFFF;

  SyllableCells() {
    for (unsigned row = kFirstRow; row <= kLastRow; ++row)
      for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
        unsigned l, v, t;
        const unsigned code = row << 8 | cell;
        parts_[index(code)] = decompose_by_search(code, l, v, t) ? static_cast<std::uint16_t>(l << 10 | v << 5 | t)
                                                                 : kNoSyllable;
      }
  }
  static bool covers(unsigned code) {
    return in(code >> 8, kFirstRow, kLastRow) && in(code & 0xFF, 0xA1, 0xFE);
  }
  std::uint16_t parts(unsigned code) const { return parts_[index(code)]; }

 private:
  static unsigned index(unsigned code) { return ((code >> 8) - kFirstRow) * 94 + (code & 0xFF) - 0xA1; }
  std::array<std::uint16_t, (kLastRow - kFirstRow + 1) * 94> parts_{};
};

// A Wansung hangul syllable -> its initial L, vowel V and final T (0 for
// none), in Unicode order; false when code is no syllable. Codes outside
// the hangul cells (which no caller here converts) take the search itself.
bool decompose(unsigned code, unsigned& l, unsigned& v, unsigned& t) {
  if (!SyllableCells::covers(code)) return decompose_by_search(code, l, v, t);
  static const SyllableCells cells;
  const std::uint16_t parts = cells.parts(code);
  if (parts == SyllableCells::kNoSyllable) return false;
  l = parts >> 10;
  v = parts >> 5 & 31;
  t = parts & 31;
  return true;
}

unsigned c2j(unsigned code) {
  unsigned l, v, t;
  if (!decompose(code, l, v, t)) return kNone;
  const unsigned m = v + 3 + ((v + 1) / 6) * 2;
  return 0x8000 | (l + 2) << 10 | m << 5 | ((t + 1) + (t + 1) / 18);
}

unsigned c2p(unsigned code) {
  unsigned l, v, t;
  if (!decompose(code, l, v, t)) return kNone;
  // The automaton's vowel code: the smallest m with m - m / 4 - 2 = v.
  unsigned m = 2;
  while (m - (m >> 2) - 2 != v) ++m;
  return 0x8000 | (l + 10) << 10 | m << 5 | (t + 1);
}

unsigned wansungtojohap(unsigned code) {
  const unsigned l = code >> 8, t = code & 0xFF;
  if (!(ctype(l) & 0x01)) return code;
  if (!(ctype(t) & 0x02)) return kNone;
  const unsigned cls = ctype(l);
  if (cls & 0x08) return c2j(code);
  // The jamo of row 4 are hangul in Johap: an initial, vowel or final with
  // fill codes, not a cell of the symbol rows.
  if (l == 0xA4 && in(t, 0xA1, 0xD3)) return korean_tables::kJamoToJohap[t - 0xA1];
  unsigned first;
  bool firstOfPair;
  if (cls & 0x10) {
    first = 0xE0 + (l - 0xCA) / 2;
    firstOfPair = (l - 0xCA) % 2 == 0;
  } else if (in(l, 0xA1, 0xA6)) {
    first = 0xD9 + (l - 0xA1) / 2;
    firstOfPair = (l - 0xA1) % 2 == 0;
  } else if (cls & 0x20) {
    first = 0xD8;
    firstOfPair = l == 0xC9;
  } else {
    return kNone;  // rows 0xA7 to 0xAF
  }
  const unsigned second = firstOfPair ? (t < 0xEF ? t - 0x70 : t - 0x5E) : t;
  return first << 8 | second;
}

unsigned johaptowansung(unsigned j) {
  const unsigned first = j >> 8, second = j & 0xFF;
  if (in(first, 0x84, 0xD3) && (in(second, 0x41, 0x7E) || in(second, 0x81, 0xFE))) return hangul_to_wansung(j);
  if (!(in(second, 0x31, 0x7E) || in(second, 0x91, 0xFE))) return kNone;
  const unsigned secondOut = second >= 0xA1 ? second : second < 0x91 ? second + 0x70 : second + 0x5E;
  const unsigned upper = second >= 0xA1 ? 1 : 0;
  if (in(first, 0xE0, 0xF9)) return (2 * first - 0xF6 + upper) << 8 | secondOut;
  if (in(first, 0xD9, 0xDE)) return (2 * first - 0x111 + upper) << 8 | secondOut;
  if (first == 0xD8) return (second < 0xA1 ? 0xC9u : 0xFEu) << 8 | secondOut;
  return kNone;
}

}  // namespace johap
