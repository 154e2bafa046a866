// The 22 kanji pairs whose code points the 1978 and 1983 editions of JIS C
// 6226 / JIS X 0208 exchanged. JEF keeps the older face on the exchanged
// code points, so the JEF modules swap them on the way in and out.
#ifndef ICONV_JEF_FACE_SWAP_H
#define ICONV_JEF_FACE_SWAP_H

#include <cstdint>

// Pairs (from, to), ended by 0xFFFF; every pair is listed both ways, so
// each lookup is its own inverse.
inline constexpr std::uint16_t _ktx_tbl_jefdb16_face_swap_in_0208[][2] = {
    {0xB0B3, 0xF2CD}, {0xF2CD, 0xB0B3}, {0xB2A9, 0xF2F4}, {0xF2F4, 0xB2A9},
    {0xB3C2, 0xE9DA}, {0xE9DA, 0xB3C2}, {0xB3C9, 0xD9F8}, {0xD9F8, 0xB3C9},
    {0xB3F6, 0xE3DE}, {0xE3DE, 0xB3F6}, {0xB4C3, 0xDEF5}, {0xDEF5, 0xB4C3},
    {0xB4D2, 0xEBDD}, {0xEBDD, 0xB4D2}, {0xB7DB, 0xF0F4}, {0xF0F4, 0xB7DB},
    {0xB9DC, 0xE2E8}, {0xE2E8, 0xB9DC}, {0xBCC9, 0xE9A2}, {0xE9A2, 0xBCC9},
    {0xBFD9, 0xF0D7}, {0xF0D7, 0xBFD9}, {0xC1A8, 0xECCD}, {0xECCD, 0xC1A8},
    {0xC4DB, 0xD4E4}, {0xD4E4, 0xC4DB}, {0xC5D7, 0xE2EA}, {0xE2EA, 0xC5D7},
    {0xC5EE, 0xDBED}, {0xDBED, 0xC5EE}, {0xC5F3, 0xDEB9}, {0xDEB9, 0xC5F3},
    {0xC6F6, 0xEDEE}, {0xEDEE, 0xC6F6}, {0xC7E8, 0xEAA4}, {0xEAA4, 0xC7E8},
    {0xC9B0, 0xDBD8}, {0xDBD8, 0xC9B0}, {0xCBF9, 0xD0D6}, {0xD0D6, 0xCBF9},
    {0xCCF9, 0xE9AE}, {0xE9AE, 0xCCF9}, {0xCFB6, 0xE4C6}, {0xE4C6, 0xCFB6},
    {0xFFFF, 0xFFFF},
};

namespace jef_swap {

// One bit for each EUC code 0xA1A1 to 0xFEFE that takes part in a swap, so
// the common case needs no search.
struct SwapBits {
  std::uint8_t bits[94 * 94 / 8 + 1];
};
constexpr unsigned cell(std::uint16_t code) { return ((code >> 8) - 0xA1u) * 94u + ((code & 0xFFu) - 0xA1u); }
constexpr bool is_cell(std::uint16_t code) {
  return (code >> 8) >= 0xA1 && (code >> 8) <= 0xFE && (code & 0xFF) >= 0xA1 && (code & 0xFF) <= 0xFE;
}
inline constexpr SwapBits kSwapped = [] {
  SwapBits s{};
  for (const auto& pair : _ktx_tbl_jefdb16_face_swap_in_0208) {
    if (pair[0] == 0xFFFF) break;
    s.bits[cell(pair[0]) / 8] |= std::uint8_t(1u << (cell(pair[0]) % 8));
  }
  return s;
}();
constexpr bool swapped(std::uint16_t code) {
  return is_cell(code) && (kSwapped.bits[cell(code) / 8] >> (cell(code) % 8) & 1u);
}

}  // namespace jef_swap

// A JIS X 0208 code (EUC form) -> the JEF face that carries its glyph.
constexpr std::uint16_t _ktx_jefdb16_code_to_face(std::uint16_t code) {
  if (!jef_swap::swapped(code)) return code;
  for (const auto& pair : _ktx_tbl_jefdb16_face_swap_in_0208) {
    if (pair[0] == 0xFFFF) break;
    if (pair[0] == code) return pair[1];
  }
  return code;
}

// A JEF face -> the JIS X 0208 code (EUC form) of its glyph.
constexpr std::uint16_t _ktx_jefdb16_face_to_code(std::uint16_t face) {
  // Every pair is listed both ways, so the faces are the same set of codes.
  if (!jef_swap::swapped(face)) return face;
  for (const auto& pair : _ktx_tbl_jefdb16_face_swap_in_0208) {
    if (pair[0] == 0xFFFF) break;
    if (pair[1] == face) return pair[0];
  }
  return face;
}

#endif
