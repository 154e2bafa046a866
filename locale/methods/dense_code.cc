// Row tables of the dense process code, built at compile time from the
// list of packed ranges below.
#include "locale/methods/dense_code.h"

#include <array>

namespace kit::locale {
namespace {

// Converts code points to and from the dense code one 256-code row at a time. The constexpr
// builders expand kPacked into row tables for both directions, the two pointer arrays choose a
// table by plane, and a look-up adds the value's low byte to the row's start. A range added in a
// new plane also needs a table of its own and an entry in those arrays.
struct PackedRange {
  int32_t first_ucs;
  int32_t last_ucs;
  int32_t first_dense;
};

// Sorted by both columns; every range is whole 256-code rows.
constexpr PackedRange kPacked[] = {
    {0x10300, 0x104FF, 0x10000}, {0x1D000, 0x1D1FF, 0x10200}, {0x1D400, 0x1D7FF, 0x10400},
    {0x20000, 0x2A7FF, 0x10800}, {0x2F800, 0x2FAFF, 0x1B000}, {0xE0000, 0xE00FF, 0x1B300},
};
// 0x1B300 + 0xFF = 0x1B3FF, the bound ucs_from_dense tests against. The index 5 names the last
// range and must move when one is appended.
static_assert(kPacked[5].first_dense + (kPacked[5].last_ucs - kPacked[5].first_ucs) == kMaxDense);

using RowTable = std::array<int32_t, 256>;

// Testing a row's first code is enough because ranges cover whole rows. In plane 1, row 0xD4
// starts at U+1D400 and gets 0x10400; rows outside the ranges get -1, except in plane 0, which
// maps to itself.
constexpr RowTable forward_rows(int32_t plane) {
  RowTable rows{};
  for (int32_t row = 0; row < 256; ++row) {
    const int32_t ucs = plane << 16 | row << 8;
    rows[row] = plane == 0 ? ucs : -1;
    for (const PackedRange &r : kPacked)
      if (ucs >= r.first_ucs && ucs <= r.last_ucs) rows[row] = r.first_dense + (ucs - r.first_ucs);
  }
  return rows;
}

// The inverse, indexed by dense value: row 0xB0 of plane 1 is 0x1B000 and gets 0x2F800.
constexpr RowTable reverse_rows(int32_t plane) {
  RowTable rows{};
  for (int32_t row = 0; row < 256; ++row) {
    const int32_t dense = plane << 16 | row << 8;
    rows[row] = plane == 0 ? dense : -1;
    for (const PackedRange &r : kPacked) {
      const int32_t last_dense = r.first_dense + (r.last_ucs - r.first_ucs);
      if (dense >= r.first_dense && dense <= last_dense) rows[row] = r.first_ucs + (dense - r.first_dense);
    }
  }
  return rows;
}

constexpr RowTable kNoRows = forward_rows(3);  // a plane without supported rows
constexpr RowTable kForward0 = forward_rows(0);
constexpr RowTable kForward1 = forward_rows(1);
constexpr RowTable kForward2 = forward_rows(2);
constexpr RowTable kForward14 = forward_rows(14);
// The single reverse table needed: dense values end inside plane 1, and plane 0 is the same both
// ways, so r_displacement reuses kForward0.
constexpr RowTable kReverse1 = reverse_rows(1);

const int32_t *lookup(const int32_t *const planes[17], int32_t value) {
  // Must come before the shift, to keep the plane index within 0 to 16.
  if (value < 0 || value > kMaxUnicode) return nullptr;
  return planes[value >> 16];
}

}  // namespace

const int32_t *const displacement[17] = {
    kForward0.data(), kForward1.data(), kForward2.data(), kNoRows.data(), kNoRows.data(),
    kNoRows.data(),   kNoRows.data(),   kNoRows.data(),   kNoRows.data(), kNoRows.data(),
    kNoRows.data(),   kNoRows.data(),   kNoRows.data(),   kNoRows.data(), kForward14.data(),
    kNoRows.data(),   kNoRows.data()};

const int32_t *const r_displacement[17] = {
    kForward0.data(), kReverse1.data(), kNoRows.data(), kNoRows.data(), kNoRows.data(),
    kNoRows.data(),   kNoRows.data(),   kNoRows.data(), kNoRows.data(), kNoRows.data(),
    kNoRows.data(),   kNoRows.data(),   kNoRows.data(), kNoRows.data(), kNoRows.data(),
    kNoRows.data(),   kNoRows.data()};

int32_t dense_from_ucs(int32_t ucs) {
  const int32_t *rows = lookup(displacement, ucs);
  if (rows == nullptr) return -1;
  // U+2F805 takes row 0xF8 of plane 2, whose start is 0x1B000, and becomes 0x1B005.
  const int32_t start = rows[(ucs >> 8) & 0xFF];
  return start < 0 ? -1 : start + (ucs & 0xFF);
}


}  // namespace kit::locale
