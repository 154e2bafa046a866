// Character classes of TIS-620 bytes: the scanner's class flags, the
// seventeen display-cell classes of the Thai standard WTT 2.0 with the
// cell-composition rule, and the word breaker's syllable classes. All are
// built at compile time from the ranges listed here.
#include <array>

#include "locale/bresk/bresk.h"

namespace {

struct ByteRange {
  int first, last;
  uint32_t value;
};

template <size_t N>
constexpr std::array<uint32_t, 256> from_ranges(const ByteRange (&ranges)[N]) {
  std::array<uint32_t, 256> t{};
  for (const ByteRange &r : ranges)
    for (int b = r.first; b <= r.last; ++b) t[b] = r.value;
  return t;
}

// Scanner classes: 0x4 control, 0x4000 line end, 0x2 space, 0x100
// punctuation, 0x8 digit, 0x200 hexadecimal digit, 0x1 letter or Thai
// consonant, 0x40/0x20 upper/lower case, 0x100000 Thai sign, 0x200000 Thai
// vowel. Later ranges override earlier ones.
constexpr ByteRange kThaiEnc[] = {
    {0x00, 0x1F, 0x4},      {0x0A, 0x0A, 0x4404},   {0x0D, 0x0D, 0x4404},   {0x20, 0x20, 0x2},
    {0x21, 0x2F, 0x100},    {0x3A, 0x40, 0x100},    {0x5B, 0x60, 0x100},    {0x7B, 0x7E, 0x100},
    {0x30, 0x39, 0x208},    {0x41, 0x46, 0x241},    {0x47, 0x5A, 0x41},     {0x61, 0x66, 0x221},
    {0x67, 0x7A, 0x21},     {0x80, 0x9F, 0x4},      {0xA0, 0xA0, 0x4000},   {0xA1, 0xCE, 0x1},
    {0xCF, 0xCF, 0x100000}, {0xDA, 0xDA, 0x100000}, {0xE6, 0xEF, 0x100000}, {0xFA, 0xFB, 0x100000},
    {0xD0, 0xD9, 0x200000}, {0xE0, 0xE5, 0x200000}, {0xDF, 0xDF, 0x10},     {0xF0, 0xF9, 0x8},
};

enum CellClass : unsigned char {
  CTRL, NON, CONS, LV, FV1, FV2, FV3, BV1, BV2, BD, TONE, AD1, AD2, AD3, AV1, AV2, AV3
};

constexpr ByteRange kCellClasses[] = {
    {0x00, 0xFF, CTRL}, {0x20, 0x7E, NON},  {0xA0, 0xA0, NON},  {0xCF, 0xCF, NON},  {0xDB, 0xDF, NON},
    {0xE6, 0xE6, NON},  {0xEF, 0xFE, NON},  {0xA1, 0xC3, CONS}, {0xC5, 0xC5, CONS}, {0xC7, 0xCE, CONS},
    {0xE0, 0xE4, LV},   {0xD0, 0xD0, FV1},  {0xD2, 0xD3, FV1},  {0xE5, 0xE5, FV2},  {0xC4, 0xC4, FV3},
    {0xC6, 0xC6, FV3},  {0xD8, 0xD8, BV1},  {0xD9, 0xD9, BV2},  {0xDA, 0xDA, BD},   {0xE8, 0xEB, TONE},
    {0xEC, 0xED, AD1},  {0xE7, 0xE7, AD2},  {0xEE, 0xEE, AD3},  {0xD4, 0xD4, AV1},  {0xD1, 0xD1, AV2},
    {0xD6, 0xD6, AV2},  {0xD5, 0xD5, AV3},  {0xD7, 0xD7, AV3},
};

// Which second classes compose onto a first class in one cell ('C').
constexpr bool composes(int first, int second) {
  switch (first) {
    case CONS: return second >= BV1 && second <= AV3;
    case BV1: return second == TONE || second == AD1;
    case BV2: return second == TONE;
    case AV1: return second == TONE || second == AD1;
    case AV2: return second == TONE;
    case AV3: return second == TONE || second == AD2;
    default: return false;
  }
}

// Only the composing entries are consulted; every other pair is a cell
// boundary and is shown here as '-'.
constexpr std::array<std::array<char, 17>, 17> cell_table() {
  std::array<std::array<char, 17>, 17> t{};
  for (int a = 0; a < 17; ++a)
    for (int b = 0; b < 17; ++b) t[a][b] = composes(a, b) ? 'C' : '-';
  return t;
}

// Syllable classes of the word breaker: 0x1 consonant, 0x2 leading vowel,
// 0x4 following/above/below vowel, 0x8 consonant leading a cluster, 0x10
// consonant following one, 0x20 signs, 0x40 tone mark, 0x80 digit, 0x400
// repetition and other signs, 0x800 sara am, 0x8000 the silencing mark,
// 0x1000/0x2000/0x4000 further consonant properties.
constexpr ByteRange kThaiState[] = {
    {0xA1, 0xA1, 0x1},    {0xA3, 0xAC, 0x1},    {0xB4, 0xC2, 0x1},    {0xC4, 0xC4, 0x1},
    {0xC6, 0xC6, 0x1},    {0xCE, 0xCE, 0x1},    {0xAD, 0xB3, 0x1001}, {0xC8, 0xC9, 0x1001},
    {0xCC, 0xCC, 0x1001}, {0xA2, 0xA2, 0x2001}, {0xCA, 0xCA, 0x2001}, {0xC3, 0xC3, 0x11},
    {0xC5, 0xC5, 0x11},   {0xC7, 0xC7, 0x4011}, {0xCB, 0xCB, 0x9},    {0xCD, 0xCD, 0x6009},
    {0xE0, 0xE4, 0x2},    {0xD0, 0xD2, 0x4},    {0xD4, 0xD9, 0x4},    {0xE5, 0xE5, 0x4},
    {0xE7, 0xE7, 0x4},    {0xD3, 0xD3, 0x804},  {0xDA, 0xDA, 0x20},   {0xED, 0xEF, 0x20},
    {0xE8, 0xEB, 0x40},   {0xEC, 0xEC, 0x8120}, {0xF0, 0xF9, 0x80},   {0xCF, 0xCF, 0x400},
    {0xE6, 0xE6, 0x400},  {0xFA, 0xFB, 0x400},  {0xDC, 0xDC, 0x800},
};

constexpr std::array<uint32_t, 256> kThaiEncTable = from_ranges(kThaiEnc);
constexpr std::array<uint32_t, 256> kCellClassTable = from_ranges(kCellClasses);
constexpr std::array<uint32_t, 256> kThaiStateTable = from_ranges(kThaiState);
constexpr std::array<std::array<char, 17>, 17> kCellTable = cell_table();

template <typename Out, size_t N, typename In>
constexpr std::array<Out, N> narrow(const std::array<In, N> &in) {
  std::array<Out, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = static_cast<Out>(in[i]);
  return out;
}
constexpr std::array<unsigned char, 256> kCellClassBytes = narrow<unsigned char>(kCellClassTable);

static_assert(kThaiEncTable[0x0A] == 0x4404 && kThaiEncTable[0x7F] == 0 && kThaiEncTable[0xDB] == 0);
static_assert(kCellClassBytes[0xFF] == CTRL && kCellClassBytes[0xC4] == FV3 && kCellClassBytes[0xEE] == AD3);
static_assert(kThaiStateTable[0x41] == 0 && kThaiStateTable[0xCD] == 0x6009);

}  // namespace

#define KIT_EXPORT extern "C" __attribute__((visibility("default")))

KIT_EXPORT const uint32_t _ThaiEnc[256] = {
#define E(i) kThaiEncTable[i]
#include "locale/bresk/byte_table.inc"
#undef E
};
KIT_EXPORT const unsigned char _TACchclass[256] = {
#define E(i) kCellClassBytes[i]
#include "locale/bresk/byte_table.inc"
#undef E
};
KIT_EXPORT const uint32_t _ThaiState[256] = {
#define E(i) kThaiStateTable[i]
#include "locale/bresk/byte_table.inc"
#undef E
};
KIT_EXPORT const char _TAC_celltype_inputcheck[17][17] = {
#define ROW(a) {kCellTable[a][0], kCellTable[a][1], kCellTable[a][2], kCellTable[a][3], kCellTable[a][4], \
                kCellTable[a][5], kCellTable[a][6], kCellTable[a][7], kCellTable[a][8], kCellTable[a][9], \
                kCellTable[a][10], kCellTable[a][11], kCellTable[a][12], kCellTable[a][13],               \
                kCellTable[a][14], kCellTable[a][15], kCellTable[a][16]}
    ROW(0), ROW(1), ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7), ROW(8),
    ROW(9), ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16)
#undef ROW
};

KIT_EXPORT int IsDisplayTypeChr(unsigned char a, unsigned char b) {
  return _TAC_celltype_inputcheck[_TACchclass[a]][_TACchclass[b]] == 'C' ? 1 : 2;
}
