// Row table of NEC JIPS kanji rows 0xB2 to 0xD5 to JIS (EUC form; JIS X 0212
// entries with the second byte's bit 7 clear). No public mapping of these
// rows exists, so only the correspondence known for certain is filled; every
// other entry is "none" and converts to the geta mark.
#ifndef ICONV_JIPS_TABLES_H
#define ICONV_JIPS_TABLES_H

#include <array>
#include <cstdint>

namespace jips_tables {

inline constexpr unsigned kFirst = 0xB2, kLast = 0xD5;

struct Known {
  std::uint16_t jips;
  std::uint16_t euc;
};
inline constexpr Known kKnown[] = {
    {0xB2A1, 0xB021},  // first kanji of the JIPS extension rows: JIS X 0212 0x3021
};

using Rows = std::array<std::array<std::uint16_t, 94>, kLast - kFirst + 1>;
inline constexpr Rows kRows = [] {
  Rows rows{};
  for (auto& row : rows)
    for (auto& entry : row) entry = 0xFFFF;
  for (const Known& k : kKnown) rows[(k.jips >> 8) - kFirst][(k.jips & 0xFF) - 0xA1] = k.euc;
  return rows;
}();

}  // namespace jips_tables

#endif
