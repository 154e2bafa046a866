// UTF-8 decoding and encoding of one character, table-driven. The lead
// byte's entry gives the number of continuation bytes and the range the
// first continuation byte must lie in; the lax variant accepts the old
// five- and six-byte forms and overlong sequences.
#ifndef LOCALE_METHODS_UTF8_CODEC_H
#define LOCALE_METHODS_UTF8_CODEC_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "locale/methods/variant.h"

namespace kit::locale {

struct DecoderTables {
  std::array<uint8_t, 256> remaining_bytes;
  std::array<uint8_t, 256> valid_min_2nd_byte;
  std::array<uint8_t, 256> valid_max_2nd_byte;
};

inline constexpr uint8_t masks_tbl[6] = {0, 0x1F, 0x0F, 0x07, 0x03, 0x01};

constexpr DecoderTables make_decoder_tables(bool lax) {
  DecoderTables t{};
  for (int b = 0; b < 256; ++b) {
    uint8_t n = 0;
    if (lax) {
      n = b >= 0xC0 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF7 ? 3
        : b >= 0xF8 && b <= 0xFB ? 4 : b >= 0xFC && b <= 0xFD ? 5 : 0;
    } else {
      n = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    }
    t.remaining_bytes[b] = n;
    t.valid_min_2nd_byte[b] = n == 0 ? 0 : 0x80;
    t.valid_max_2nd_byte[b] = n == 0 ? 0 : 0xBF;
  }
  if (!lax) {
    t.valid_min_2nd_byte[0xE0] = 0xA0;  // no overlong three-byte forms
    t.valid_min_2nd_byte[0xF0] = 0x90;  // no overlong four-byte forms
    t.valid_max_2nd_byte[0xF4] = 0x8F;  // nothing above U+10FFFF
  }
  return t;
}

#if KIT_METHODS_VARIANT == KIT_METHODS_LAX
inline constexpr DecoderTables kDecoder = make_decoder_tables(true);
inline constexpr size_t kMaxCharBytes = 6;
inline constexpr int32_t kMaxEncodable = 0x7FFFFFFF;
#else
inline constexpr DecoderTables kDecoder = make_decoder_tables(false);
inline constexpr size_t kMaxCharBytes = 4;
// The encoder writes nothing its own decoder would refuse.
inline constexpr int32_t kMaxEncodable = 0x10FFFF;
#endif

enum class Decoded { kChar, kIncomplete, kInvalid };

struct DecodeResult {
  Decoded status;
  size_t length;  // bytes of the character (kChar) or bytes examined
  int32_t value;
};

// Examines at most `n` bytes of `s`, in order, stopping at the first bad one.
inline DecodeResult decode_utf8(const unsigned char *s, size_t n) {
  if (n == 0) return {Decoded::kIncomplete, 0, 0};
  const unsigned lead = s[0];
  if (lead < 0x80) return {Decoded::kChar, 1, static_cast<int32_t>(lead)};
  const size_t more = kDecoder.remaining_bytes[lead];
  if (more == 0) return {Decoded::kInvalid, 1, 0};
  uint32_t value = lead & masks_tbl[more];
  for (size_t i = 1; i <= more; ++i) {
    if (i >= n) return {Decoded::kIncomplete, i, 0};
    const unsigned b = s[i];
    const unsigned lo = i == 1 ? kDecoder.valid_min_2nd_byte[lead] : 0x80;
    const unsigned hi = i == 1 ? kDecoder.valid_max_2nd_byte[lead] : 0xBF;
    if (b < lo || b > hi) return {Decoded::kInvalid, i + 1, 0};
    value = value << 6 | (b & 0x3F);
  }
  return {Decoded::kChar, more + 1, static_cast<int32_t>(value)};
}

// Writes the UTF-8 form of `value` into `out` (room for kMaxCharBytes);
// returns its length, or 0 when the value cannot be encoded.
inline size_t encode_utf8(int32_t value, unsigned char *out) {
  if (value < 0 || value > kMaxEncodable) return 0;
  const uint32_t v = static_cast<uint32_t>(value);
  if (v < 0x80) {
    out[0] = static_cast<unsigned char>(v);
    return 1;
  }
  size_t len;
  unsigned char lead;
  if (v < 0x800) { len = 2; lead = 0xC0; }
  else if (v <= 0xFFFF) { len = 3; lead = 0xE0; }
  else if (v <= 0x1FFFFF) { len = 4; lead = 0xF0; }
  else if (v <= 0x3FFFFFF) { len = 5; lead = 0xF8; }
  else { len = 6; lead = 0xFC; }
  uint32_t rest = v;
  for (size_t i = len - 1; i > 0; --i) {
    out[i] = static_cast<unsigned char>(0x80 | (rest & 0x3F));
    rest >>= 6;
  }
  out[0] = static_cast<unsigned char>(lead | rest);
  return len;
}

}  // namespace kit::locale

#endif
