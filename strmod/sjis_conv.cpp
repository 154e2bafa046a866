// Shift-JIS <-> EUC-JP on message chains, over the shared Japanese tables.
#include "strmod/sjis_conv.h"

#include <array>
#include <cstdint>

#include "iconv/jp_code_tables.h"

namespace sjis {
namespace {

constexpr bool in(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }
constexpr bool valid_trail(unsigned t) { return in(t, 0x40, 0x7E) || in(t, 0x80, 0xFC); }
constexpr bool needs_trail(unsigned c) { return in(c, 0x81, 0x9F) || in(c, 0xE0, 0xFC); }

// The NEC-selected IBM extension rows 0xED/0xEE moved onto the IBM rows.
constexpr unsigned to_ibm_rows(unsigned k) {
  if (in(k, 0xED40, 0xED62) || in(k, 0xED80, 0xEDE0) || in(k, 0xEE40, 0xEE62) || in(k, 0xEE80, 0xEEE0))
    return k + 0xD1C;
  if (in(k, 0xED63, 0xED7E) || in(k, 0xEE63, 0xEE7E)) return k + 0xD1D;
  if (in(k, 0xEDE1, 0xEDFC) || in(k, 0xEEE1, 0xEEEC)) return k + 0xD5F;
  if (in(k, 0xEEEF, 0xEEF8)) return k + 0xB51;
  if (in(k, 0xEEF9, 0xEEFC)) return k + 0xB5B;
  return k;
}

// The EUC-JP form of one Shift-JIS character: n (1 to 3) bytes packed in
// bytes, first byte highest.
struct EucChar {
  std::uint32_t bytes;
  int n;
};

constexpr EucChar two(unsigned a, unsigned b) { return {a << 8 | b, 2}; }

// The EUC-JP bytes of Shift-JIS c t (t valid or not).
constexpr EucChar convert_pair(unsigned c, unsigned t) {
  const bool valid = valid_trail(t);
  if (in(c, 0x81, 0x9F) || in(c, 0xE0, 0xEA) || in(c, 0xF0, 0xF9)) {
    // An invalid trail: both bytes pass as they came, as in the other rows.
    if (!valid) return two(c, t);
    const unsigned r = jp::sjtojis1[c - 0x80] + (t > 0x9E ? 1 : 0);
    const EucChar jis = two(r | 0x80, jp::sjtojis2[t] | 0x80);
    // The user-defined rows are JIS X 0212's.
    return c >= 0xF5 ? EucChar{0x8F0000 | jis.bytes, 3} : jis;
  }
  if (valid && (in(c, 0xED, 0xEF) || in(c, 0xFA, 0xFC))) {
    const unsigned k = to_ibm_rows((c << 8) | t);
    if (k == 0xFA54) return two(0xA2, 0xCC);
    if (k == 0xFA5B) return two(0xA2, 0xE8);
    if (k >= 0xFA40) {
      const unsigned s = jp::sjtoibmext[k - (k / 256) * 64 - 48064];
      if (s != 0xFFFF) return {0x8F0000 | s, 3};
    }
  }
  return two(c, t);  // 0xEB, 0xEC, invalid trails, codes without a partner
}

// convert_pair for every lead (0x81 to 0x9F, 0xE0 to 0xFC) and every byte
// after it, worked out by the compiler: the number of bytes in the top byte,
// the bytes below it.
constexpr unsigned lead_row(unsigned c) { return c <= 0x9F ? c - 0x81 : c - 0xE0 + 31; }

constexpr std::array<std::uint32_t, 60 * 256> kPairs = [] {
  std::array<std::uint32_t, 60 * 256> t{};
  for (unsigned c = 0x81; c <= 0xFC; ++c) {
    if (!needs_trail(c)) continue;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const EucChar e = convert_pair(c, trail);
      t[lead_row(c) * 256 + trail] = static_cast<std::uint32_t>(e.n) << 24 | e.bytes;
    }
  }
  return t;
}();

// The bytes of e at out; their number.
int unpack(EucChar e, unsigned char* out) {
  for (int i = 0; i < e.n; ++i) out[i] = static_cast<unsigned char>(e.bytes >> (8 * (e.n - 1 - i)));
  return e.n;
}

}  // namespace

int sj2euc(const mblk_t* inChain, ktx::OutChain& chain, unsigned char* partial) {
  // Block by block; a lead at the end of a block is completed with the
  // first byte of the next one, and one at the end of the chain is held.
  ktx::OutChain::Cursor out(chain);
  unsigned held = *partial;
  bool ok = true;
  for (const mblk_t* bp = inChain; bp && ok; bp = bp->b_cont) {
    const unsigned char* p = bp->b_rptr;
    const unsigned char* const end = bp->b_wptr;
    if (held && p < end) {
      const EucChar e = convert_pair(held, *p++);
      ok = out.put_packed(e.bytes, e.n);
      held = 0;
    }
    while (ok && p < end) {
      const unsigned c = *p++;
      if (c < 0x80) {
        ok = out.put(static_cast<unsigned char>(c));
      } else if (needs_trail(c)) {
        if (p == end) {
          held = c;
          break;
        }
        const std::uint32_t e = kPairs[lead_row(c) * 256 + *p++];
        ok = out.put_packed(e & 0xFFFFFF, static_cast<int>(e >> 24));
      } else if (in(c, 0xA1, 0xDF)) {
        ok = out.put_packed(0x8E00 | c, 2);
      } else {
        ok = out.put(static_cast<unsigned char>(c));  // 0x80, 0xA0, 0xFD to 0xFF
      }
    }
  }
  out.close();
  if (!ok) return ktx::kENOMEM;
  *partial = static_cast<unsigned char>(held);
  return 0;
}

int sj2euc_byte(unsigned byte, unsigned char* partial, unsigned char* out) {
  int n = 0;
  if (*partial) {
    n = unpack(convert_pair(*partial, byte), out);
    *partial = 0;
  } else if (needs_trail(byte)) {
    *partial = static_cast<unsigned char>(byte);
  } else if (in(byte, 0xA1, 0xDF)) {
    out[0] = 0x8E;
    out[1] = static_cast<unsigned char>(byte);
    n = 2;
  } else {
    out[0] = static_cast<unsigned char>(byte);
    n = 1;
  }
  return n;
}

unsigned lookuptbl(unsigned code) {
  for (std::size_t i = 0; i < jp::kIbmExtEntries; ++i)
    if (jp::sjtoibmext[i] == code) return jp::ibmext_sjis(i);
  return 0xFFFF;
}

namespace {

bool bad_euc_byte(unsigned b) { return b <= 0xA0 || b == 0xFF; }

// Bytes an EUC-JP character starting with c has.
int euc_length(unsigned c) {
  if (c == 0x8F) return 3;
  if (c == 0x8E || in(c, 0xA1, 0xFE)) return 2;
  return 1;
}

// Converts one whole EUC-JP character (n bytes at s) to Shift-JIS at d;
// returns the bytes written (never more than n).
int convert_char(const unsigned char* s, int n, unsigned char* d) {
  const unsigned c = s[0];
  if (n == 1) {
    d[0] = s[0];
    return 1;
  }
  if (c == 0x8E) {  // half-width katakana: the second byte alone
    d[0] = s[1];
    return 1;
  }
  if (c == 0x8F) {
    const unsigned e1 = s[1], e2 = s[2];
    if (bad_euc_byte(e1) || bad_euc_byte(e2)) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      return 3;
    }
    unsigned code;
    if (e1 < 0xF5) {
      code = lookuptbl((e1 << 8) | e2);
      if (code == 0xFFFF) code = 0x81AC;
    } else {
      code = (jp::jis212tosj1[e1 & 0x7F] << 8) | jp::jistosj2[(e2 & 0x7F) + ((e1 & 1) ? 0 : 0x80)];
    }
    d[0] = static_cast<unsigned char>(code >> 8);
    d[1] = static_cast<unsigned char>(code & 0xFF);
    return 2;
  }
  const unsigned e = s[1];
  if (bad_euc_byte(e)) {
    d[0] = s[0];
    d[1] = s[1];
    return 2;
  }
  d[0] = jp::jis208tosj1[c & 0x7F];
  d[1] = jp::jistosj2[(e & 0x7F) + ((c & 1) ? 0 : 0x80)];
  return 2;
}

// Completes a held character with the first bytes of *bpp: a new block
// with its Shift-JIS form goes before it. Returns 0 or ENOMEM.
int resume(mblk_t** bpp, ReadPartial* partial) {
  mblk_t* bp = *bpp;
  unsigned char ch[3] = {0, 0, 0};
  int have = partial->count;
  for (int i = 0; i < have; ++i) ch[i] = partial->bytes[i];
  const int need = euc_length(ch[0]);
  const unsigned char* p = bp->b_rptr;
  while (have < need && p < bp->b_wptr) ch[have++] = *p++;
  if (have < need) {  // still short (0x8F then one byte): hold both
    for (int i = 0; i < have; ++i) partial->bytes[i] = ch[i];
    partial->count = have;
    bp->b_rptr = bp->b_wptr;
    return 0;
  }
  mblk_t* nb = ktx::ktxallocb();
  if (!nb) {
    cmn_err(CE_WARN, "E2S: ktxallocb() failed.");
    return ktx::kENOMEM;
  }
  nb->b_wptr += convert_char(ch, need, nb->b_wptr);
  bp->b_rptr += p - bp->b_rptr;
  nb->b_cont = bp;
  *bpp = nb;
  partial->count = 0;
  return 0;
}

}  // namespace

int euc2sj(mblk_t** mp, ReadPartial* partial) {
  // State to go back to if an allocation fails part way.
  const ReadPartial saved = *partial;
  mblk_t** link = mp;
  while (*link) {
    if (MBLKL(*link) == 0) {  // empty blocks neither complete nor hold anything
      link = &(*link)->b_cont;
      continue;
    }
    if (partial->count) {
      if (resume(link, partial) != 0) {
        *partial = saved;
        return ktx::kENOMEM;
      }
      if (partial->count == 0) link = &(*link)->b_cont;  // past the resumed character's block
      continue;
    }
    if (!ktx::make_writable(link)) {
      *partial = saved;
      cmn_err(CE_WARN, "E2S: ktxallocb() failed.");
      return ktx::kENOMEM;
    }
    mblk_t* bp = *link;
    const unsigned char* s = bp->b_rptr;
    unsigned char* d = bp->b_rptr;
    while (s < bp->b_wptr) {
      const int n = euc_length(*s);
      const long left = bp->b_wptr - s;
      if (n > left) {  // the character runs past this block: hold it
        partial->count = static_cast<int>(left);
        for (long i = 0; i < left; ++i) partial->bytes[i] = s[i];
        break;
      }
      d += convert_char(s, n, d);
      s += n;
    }
    bp->b_wptr = d;
    link = &bp->b_cont;
  }
  *mp = ktx::ktxtrimmsg(*mp);
  return 0;
}

}  // namespace sjis
