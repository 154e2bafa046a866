// STREAMS module tesko: UTF-8 programs on an EUC-KR terminal. Output goes
// down converted from UTF-8 to EUC-KR, input comes up converted from EUC-KR
// to UTF-8; it always converts and flushes its own queues on M_FLUSH.
#include <array>

#include "platform/streams/modctl.h"
#include "strmod/ktx_subr.h"
#include "strmod/tesko_lookup.h"

namespace {

// Lives in the data area of a message block; block points back at it.
struct tesko_state {
  mblk_t* block;
  int rstate;                // 1 no lead held, 2 an EUC-KR lead held
  unsigned char rbytes[4];
  int wstate;                // 1 to 6: the next byte of the UTF-8 sequence
  unsigned char wbytes[6];
};

tesko_state* state_of(queue_t* q) { return static_cast<tesko_state*>(q->q_ptr); }

constexpr unsigned char kUnderscores[2] = {'_', '_'};

using tesko::k_utf8_2_wansung;
using tesko::k_wansung_2_utf8;

// Display width of a sequence without an EUC-KR form: 2 for the four- to
// six-byte forms the module meets.
int k_screen_width(const unsigned char*, int) { return 2; }

using tesko::in;

using ktx::utf8_length;

bool put_underscores(ktx::OutChain& out, int width) {
  for (int i = 0; i < width; ++i)
    if (!out.put('_')) return false;
  return true;
}

// The write-side collector: one byte of a UTF-8 sequence. Bytes are
// checked, so a stray continuation byte or an interrupted sequence becomes
// "__" on its own and never swallows the bytes after it.
bool k_next_state(tesko_state* st, unsigned c, ktx::OutChain& out) {
  if (st->wstate == 1) {
    if (!in(c, 0xC0, 0xFD)) return out.put(kUnderscores, 2);  // not a lead byte
    st->wbytes[0] = static_cast<unsigned char>(c);
    st->wstate = 2;
    return true;
  }
  if (!in(c, 0x80, 0xBF)) {
    // The sequence was cut short: it becomes "__", and c starts afresh.
    st->wstate = 1;
    if (!out.put(kUnderscores, 2)) return false;
    return k_next_state(st, c, out);
  }
  st->wbytes[st->wstate - 1] = static_cast<unsigned char>(c);
  const int n = utf8_length(st->wbytes[0]);
  if (st->wstate < n) {
    ++st->wstate;
    return true;
  }
  st->wstate = 1;
  if (n <= 3) {
    unsigned char euc[2];
    if (k_utf8_2_wansung(st->wbytes, n, euc)) return out.put(euc, 2);
    return out.put(kUnderscores, 2);
  }
  return put_underscores(out, k_screen_width(st->wbytes, n));
}

// A byte from the terminal.
bool read_byte(tesko_state* st, unsigned c, ktx::OutChain& out) {
  if (st->rstate == 2) {
    st->rstate = 1;
    if (in(c, 0xA1, 0xFE)) {
      st->rbytes[1] = static_cast<unsigned char>(c);
      const int n = k_wansung_2_utf8(st->rbytes);
      return n < 0 ? out.put(kUnderscores, 2) : out.put(st->rbytes, static_cast<std::size_t>(n));
    }
    // Not a second byte: the lead becomes "__" and c is read afresh.
    if (!out.put(kUnderscores, 2)) return false;
  }
  if (c < 0x80) return out.put(static_cast<unsigned char>(c));
  if (!in(c, 0xA1, 0xFE)) return out.put(kUnderscores, 2);
  st->rbytes[0] = static_cast<unsigned char>(c);
  st->rstate = 2;
  return true;
}

// What each EUC-KR cell comes up as, read_byte's way: its UTF-8 bytes or
// "__", packed, with their count in the top byte.
constexpr std::array<std::uint32_t, tesko::kCells> kCellUp = [] {
  std::array<std::uint32_t, tesko::kCells> t{};
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::uint32_t utf8 = tesko::kEucToUtf8[i];
    t[i] = utf8 == 0 ? (2u << 24 | 0x5F5F) : static_cast<std::uint32_t>(tesko::utf8_count(utf8)) << 24 | utf8;
  }
  return t;
}();

// The bytes of a block from the terminal: whole characters within the
// block go straight through the index, as read_byte would take them; the
// rest byte by byte.
bool read_block(tesko_state* st, const unsigned char* p, const unsigned char* end, ktx::OutChain& chain) {
  ktx::OutChain::Cursor out(chain);
  while (p < end) {
    if (st->rstate == 1) {
      while (p < end) {
        const unsigned c = *p;
        bool ok;
        if (c < 0x80) {
          ok = out.put(static_cast<unsigned char>(c));
          ++p;
        } else if (end - p >= 2 && in(c, 0xA1, 0xFE) && in(p[1], 0xA1, 0xFE)) {
          const std::uint32_t up = kCellUp[tesko::cell(c, p[1])];
          ok = out.put_packed(up & 0xFFFFFF, static_cast<int>(up >> 24));
          p += 2;
        } else {
          break;
        }
        if (!ok) {
          out.close();
          return false;
        }
      }
      if (p == end) break;
    }
    out.close();
    if (!read_byte(st, *p++, chain)) return false;
    out.reopen();
  }
  out.close();
  return true;
}

// The bytes of a block from the program.
int convert_down(queue_t* q, mblk_t* mp, tesko_state* st) {
  return ktx::convert_each_byte(q, mp, st, ktx::kKAllocFailed, [st](unsigned char c, ktx::OutChain& out) {
    if (c < 0x80) {
      // ASCII is copied; a sequence it interrupts is cut short as "__"
      // first, so the text keeps its order.
      bool ok = true;
      if (st->wstate != 1) ok = out.put(kUnderscores, 2);
      st->wstate = 1;
      return ok && out.put(c);
    }
    return k_next_state(st, c, out);
  });
}

int teskowput(queue_t* q, mblk_t* mp) {
  tesko_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_FLUSH:
      if (MBLKL(mp) >= 1 && (*mp->b_rptr & FLUSHW)) {
        flushq(q, FLUSHDATA);
        st->wstate = 1;
      }
      break;
    case M_DATA:
      if (msgdsize(mp) == 0) break;
      return convert_down(q, mp, st);
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int teskorput(queue_t* q, mblk_t* mp) {
  tesko_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_FLUSH:
      if (MBLKL(mp) >= 1 && (*mp->b_rptr & FLUSHR)) {
        flushq(q, FLUSHDATA);
        st->rstate = 1;
      }
      break;
    case M_DATA:
      if (msgdsize(mp) == 0) break;
      return ktx::convert_each_block(q, mp, st, ktx::kKAllocFailed,
                                     [st](const unsigned char* p, const unsigned char* end, ktx::OutChain& out) {
                                       return read_block(st, p, end, out);
                                     });
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int teskoopen(queue_t* q, kdev_t*, int, int, cred_t*) {
  if (q->q_ptr) return 0;
  mblk_t* bp = allocb(sizeof(tesko_state), BPRI_MED);
  if (!bp) {
    cmn_err(CE_WARN, "teskoopen: can't allocate state structure\n");
    return ktx::kENOMEM;
  }
  auto* st = reinterpret_cast<tesko_state*>(bp->b_rptr);
  *st = tesko_state{};
  st->block = bp;
  st->rstate = st->wstate = 1;
  bp->b_wptr += sizeof(tesko_state);
  q->q_ptr = WR(q)->q_ptr = st;
  qprocson(q);
  return 0;
}

int teskoclose(queue_t* q, int, cred_t*) {
  qprocsoff(q);
  freeb(state_of(q)->block);
  q->q_ptr = WR(q)->q_ptr = nullptr;
  return 0;
}

}  // namespace

static struct module_info teskomiinfo = {125, "tesko", 0, INFPSZ, 128, 64};
static struct module_info teskomoinfo = {125, "tesko", 0, INFPSZ, 300, 0};
static struct qinit teskorinit = {teskorput, nullptr, teskoopen, teskoclose, nullptr, &teskomiinfo, nullptr};
static struct qinit teskowinit = {teskowput, nullptr, nullptr, nullptr, nullptr, &teskomoinfo, nullptr};
static struct streamtab teskoinfo = {&teskorinit, &teskowinit, nullptr, nullptr};
static struct fmodsw fsw = {"tesko", &teskoinfo, 0x6020};
static struct modlstrmod modlstrmod = {&mod_strmodops, "tesko module", &fsw};
static struct modlinkage modlinkage = {MODREV_1, {&modlstrmod, nullptr, nullptr, nullptr}};

extern "C" int _init(void) { return mod_install(&modlinkage); }
extern "C" int _fini(void) { return mod_remove(&modlinkage); }
extern "C" int _info(struct modinfo* info) { return mod_info(&modlinkage, info); }
