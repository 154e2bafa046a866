// EUC-JP <-> UTF-8 for utftty, over the tables generated from glibc.
#include "strmod/utftty_conv.h"

#include <array>

#include "strmod/utftty_tables.h"

namespace utf {
namespace {

constexpr unsigned kGeta = 0xA2AE;

bool in(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// The UTF-8 bytes of a BMP code point, packed first byte highest; n set to
// their number.
constexpr std::uint32_t utf8_packed(unsigned cp, int& n) {
  if (cp < 0x80) {
    n = 1;
    return cp;
  }
  if (cp < 0x800) {
    n = 2;
    return (0xC0u | cp >> 6) << 8 | (0x80u | (cp & 0x3F));
  }
  n = 3;
  return (0xE0u | cp >> 12) << 16 | (0x80u | (cp >> 6 & 0x3F)) << 8 | (0x80u | (cp & 0x3F));
}

// The UTF-8 form of every JIS X 0208 cell, packed, with its byte count in
// the top byte: two-byte EUC-JP characters are the bulk of the text.
constexpr std::array<std::uint32_t, 94 * 94> kX0208Utf8 = [] {
  std::array<std::uint32_t, 94 * 94> t{};
  for (std::size_t i = 0; i < t.size(); ++i) {
    int n = 0;
    const std::uint32_t packed = utf8_packed(utftty_tables::kX0208ToUcs[i], n);
    t[i] = static_cast<std::uint32_t>(n) << 24 | packed;
  }
  return t;
}();

void put_utf8(unsigned cp, Bytes& out) {
  int n;
  const std::uint32_t packed = utf8_packed(cp, n);
  for (int i = n - 1; i >= 0; --i) out.put(packed >> (8 * i) & 0xFF);
}

void put_euc16(unsigned code, Bytes& out) {
  const bool high = code & 0x8000, low = code & 0x0080;
  if (high && low) {
    out.put(code >> 8);
    out.put(code & 0xFF);
  } else if (low) {
    out.put(0x8E);
    out.put(code & 0xFF);
  } else if (high) {
    out.put(0x8F);
    out.put(code >> 8);
    out.put((code & 0xFF) | 0x80);
  } else {
    out.put(code & 0x7F);
  }
}

void pass_held(Held& held, Bytes& out) {
  for (int i = 0; i < held.count; ++i) out.put(held.bytes[i]);
  held.count = 0;
}

using ktx::utf8_length;

// A whole UTF-8 sequence -> 16-bit EUC code. Overlong forms and surrogates
// are refused, so no byte sequence can smuggle in a control character.
unsigned utf8_to_euc16(const unsigned char* s, int n) {
  unsigned cp;
  if (n == 2) {
    cp = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    if (cp < 0x80) return kGeta;
  } else if (n == 3) {
    cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    if (cp < 0x800 || in(cp, 0xD800, 0xDFFF)) return kGeta;
  } else {
    return kGeta;  // beyond the Basic Multilingual Plane
  }
  return _ktx_ucs2_to_euc16(cp);
}

inline unsigned euc_to_ucs2(const unsigned char* b) {
  if (b[0] == 0x8E) return 0xFF61 + (b[1] - 0xA1u);
  if (b[0] == 0x8F) return utftty_tables::kX0212ToUcs[(b[1] - 0xA1u) * 94 + (b[2] - 0xA1u)];
  return utftty_tables::kX0208ToUcs[(b[0] - 0xA1u) * 94 + (b[1] - 0xA1u)];
}

template <void (*Step)(unsigned, Held&, Bytes&)>
int convert_chain(const mblk_t* in, ktx::OutChain& out, Held& held) {
  const Held saved = held;
  for (const mblk_t* bp = in; bp; bp = bp->b_cont) {
    for (const unsigned char* p = bp->b_rptr; p < bp->b_wptr; ++p) {
      Bytes bytes;
      Step(*p, held, bytes);
      if (!out.put(bytes.b, static_cast<std::size_t>(bytes.n))) {
        held = saved;
        return ktx::kENOMEM;
      }
    }
  }
  return 0;
}

}  // namespace

unsigned ktx_euc_to_ucs2(const unsigned char* b) { return euc_to_ucs2(b); }

unsigned _ktx_ucs2_to_euc16(unsigned code) {
  if (code < 0x80) return code;
  if (code > 0xFFFF) return kGeta;
  const std::uint16_t* block = _ktx_tbl_ucs2_to_euc16_index[code >> 8];
  return block ? block[code & 0xFF] : kGeta;
}

void euc_to_utf8_byte(unsigned b, Held& held, Bytes& out) {
  if (held.count) {
    // After 0x8E only half-width katakana bytes continue the character.
    const bool continues = held.bytes[0] == 0x8E ? in(b, 0xA1, 0xDF) : in(b, 0xA1, 0xFE);
    if (continues) {
      held.bytes[held.count++] = static_cast<unsigned char>(b);
      if (held.count == (held.bytes[0] == 0x8F ? 3 : 2)) {
        put_utf8(euc_to_ucs2(held.bytes), out);
        held.count = 0;
      }
      return;
    }
    pass_held(held, out);
  }
  if (b == 0x8E || b == 0x8F || in(b, 0xA1, 0xFE))
    held.bytes[held.count++] = static_cast<unsigned char>(b);
  else
    out.put(b);
}

void utf8_to_euc_byte(unsigned b, Held& held, Bytes& out) {
  if (held.count) {
    if (in(b, 0x80, 0xBF)) {
      held.bytes[held.count++] = static_cast<unsigned char>(b);
      const int n = utf8_length(held.bytes[0]);
      if (held.count == n) {
        put_euc16(utf8_to_euc16(held.bytes, n), out);
        held.count = 0;
      }
      return;
    }
    pass_held(held, out);
  }
  if (in(b, 0xC0, 0xFD))
    held.bytes[held.count++] = static_cast<unsigned char>(b);
  else
    out.put(b);  // ASCII, a stray continuation byte, 0xFE, 0xFF
}

int ktx_euc_to_utf8(const mblk_t* msg, ktx::OutChain& chain, Held& held) {
  // Whole characters within a block (the bulk of the text) are converted
  // here, as euc_to_utf8_byte would take them; the rest byte by byte
  // through it.
  const Held saved = held;
  ktx::OutChain::Cursor out(chain);
  for (const mblk_t* bp = msg; bp; bp = bp->b_cont) {
    const unsigned char* p = bp->b_rptr;
    const unsigned char* const end = bp->b_wptr;
    while (p < end) {
      bool ok = true;
      if (held.count == 0) {
        while (ok && p < end) {
          const unsigned b = *p;
          const unsigned t = end - p >= 2 ? p[1] : 0;
          if (b < 0x80) {
            ok = out.put(static_cast<unsigned char>(b));
            ++p;
          } else if (in(b, 0xA1, 0xFE) && in(t, 0xA1, 0xFE)) {
            const std::uint32_t v = kX0208Utf8[(b - 0xA1u) * 94 + (t - 0xA1u)];
            ok = out.put_packed(v & 0xFFFFFF, static_cast<int>(v >> 24));
            p += 2;
          } else if (b == 0x8E && in(t, 0xA1, 0xDF)) {
            int n;
            const std::uint32_t packed = utf8_packed(euc_to_ucs2(p), n);
            ok = out.put_packed(packed, n);
            p += 2;
          } else {
            break;
          }
        }
      }
      if (ok && p < end) {
        Bytes bytes;
        euc_to_utf8_byte(*p++, held, bytes);
        ok = out.put(bytes.b, static_cast<std::size_t>(bytes.n));
      }
      if (!ok) {
        out.close();
        held = saved;
        return ktx::kENOMEM;
      }
    }
  }
  out.close();
  return 0;
}

int ktx_utf8_to_euc(const mblk_t* in, ktx::OutChain& out, Held& held) {
  return convert_chain<utf8_to_euc_byte>(in, out, held);
}

}  // namespace utf
