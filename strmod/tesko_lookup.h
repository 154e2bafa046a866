// tesko's two look-ups, EUC-KR to UTF-8 and UTF-8 to EUC-KR, as direct
// indexes built at compile time from the sorted tables: a binary search of
// 8,415 entries per character was most of the module's time. Each table's
// keys are strictly ascending (checked below), so an entry is the one a
// search of its table finds, and a key outside the indexed ranges is in no
// table at all.
#ifndef STRMOD_TESKO_LOOKUP_H
#define STRMOD_TESKO_LOOKUP_H

#include <array>
#include <cstdint>

#include "strmod/korean_tables.h"

namespace tesko {

constexpr bool in(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// KS X 1001 cells: both bytes 0xA1 to 0xFE.
constexpr unsigned kCells = 94 * 94;
constexpr unsigned cell(unsigned lead, unsigned trail) { return (lead - 0xA1) * 94 + (trail - 0xA1); }

// The UTF-8 bytes of every EUC-KR cell (packed, first byte highest), 0 for
// none.
constexpr std::array<std::uint32_t, kCells> kEucToUtf8 = [] {
  std::array<std::uint32_t, kCells> index{};
  for (std::size_t i = 0; i < korean_tables::kEntries; ++i) {
    const korean_tables::EucUtf8& e = korean_tables::euc2utf_tbl[i];
    if (i > 0 && !(korean_tables::euc2utf_tbl[i - 1].euc < e.euc)) throw "euc2utf_tbl not strictly ascending";
    if (!in(e.euc >> 8, 0xA1, 0xFE) || !in(e.euc & 0xFF, 0xA1, 0xFE) || e.utf8 == 0) throw "euc2utf_tbl entry out of range";
    index[cell(e.euc >> 8, e.euc & 0xFF)] = e.utf8;
  }
  return index;
}();

// Two- and three-byte UTF-8 sequences (lead 0xC0 to 0xDF or 0xE0 to 0xEF,
// continuation bytes 0x80 to 0xBF) by their payload bits: the EUC-KR code,
// 0 for none. Overlong forms have payloads of their own and stay empty.
struct Utf8Index {
  std::array<std::uint16_t, 1u << 11> two{};
  std::array<std::uint16_t, 1u << 16> three{};
};

constexpr Utf8Index kUtf8ToEuc = [] {
  Utf8Index index{};
  for (std::size_t i = 0; i < korean_tables::kEntries; ++i) {
    const korean_tables::EucUtf8& e = korean_tables::utf2euc_tbl[i];
    if (i > 0 && !(korean_tables::utf2euc_tbl[i - 1].utf8 < e.utf8)) throw "utf2euc_tbl not strictly ascending";
    const unsigned b0 = (e.utf8 >> 16) & 0xFF, b1 = (e.utf8 >> 8) & 0xFF, b2 = e.utf8 & 0xFF;
    if (e.euc == 0) throw "utf2euc_tbl entry without a code";
    if (b0 == 0 && in(b1, 0xC0, 0xDF) && in(b2, 0x80, 0xBF))
      index.two[(b1 & 0x1Fu) << 6 | (b2 & 0x3Fu)] = e.euc;
    else if (in(b0, 0xE0, 0xEF) && in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF))
      index.three[(b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu)] = e.euc;
    else
      throw "utf2euc_tbl entry is no two- or three-byte sequence";
  }
  return index;
}();

// The UTF-8 bytes of an EUC-KR pair, packed; 0 when the table has no entry.
inline std::uint32_t euc_to_utf8(unsigned lead, unsigned trail) {
  if (!in(lead, 0xA1, 0xFE) || !in(trail, 0xA1, 0xFE)) return 0;
  return kEucToUtf8[cell(lead, trail)];
}

// The number of UTF-8 bytes packed in a table value.
constexpr int utf8_count(std::uint32_t packed) { return packed > 0xFFFF ? 3 : 2; }

// The two EUC-KR bytes in bytes[0..1] -> their UTF-8 bytes written over
// bytes; the count, or -1 when the table has no entry.
inline int k_wansung_2_utf8(unsigned char* bytes) {
  const std::uint32_t utf8 = euc_to_utf8(bytes[0], bytes[1]);
  if (utf8 == 0) return -1;
  const int n = utf8_count(utf8);
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(utf8 >> (8 * (n - 1 - i)));
  return n;
}

// A two- or three-byte UTF-8 sequence -> its EUC-KR bytes in out; false
// when the table has none (overlong forms and surrogates included). The
// bytes are taken packed, first byte highest, as the table holds them.
inline bool k_utf8_2_wansung(const unsigned char* bytes, int n, unsigned char* out) {
  std::uint32_t packed = 0;
  for (int i = 0; i < n; ++i) packed = packed << 8 | bytes[i];
  const unsigned b0 = packed >> 16, b1 = (packed >> 8) & 0xFF, b2 = packed & 0xFF;
  unsigned euc = 0;
  if (packed <= 0xFFFF) {
    if (in(b1, 0xC0, 0xDF) && in(b2, 0x80, 0xBF)) euc = kUtf8ToEuc.two[(b1 & 0x1Fu) << 6 | (b2 & 0x3Fu)];
  } else if (in(b0, 0xE0, 0xEF) && in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF)) {
    euc = kUtf8ToEuc.three[(b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu)];
  }
  if (euc == 0) return false;
  out[0] = static_cast<unsigned char>(euc >> 8);
  out[1] = static_cast<unsigned char>(euc & 0xFF);
  return true;
}

}  // namespace tesko

#endif
