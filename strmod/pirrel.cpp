// STREAMS module pirrel: EUC-KR (Wansung) programs on a Johap terminal.
// Output goes down converted from Wansung to Johap, input comes up converted
// from Johap to Wansung, two-byte characters whole; a character cut off at
// the end of a message is completed with the next one.
#include "platform/streams/modctl.h"
#include "strmod/johap.h"
#include "strmod/johap_table.h"
#include "strmod/ktx_subr.h"

namespace {

// Lives in the data area of a message block; block points back at it.
struct pirrel_state {
  mblk_t* block;
  int conv;                // 1 converts, 0 passes data unchanged
  int skip;                // TIOCSTI bytes still to come up unconverted
  int rlead;               // 1 while a Johap lead byte waits
  unsigned char rbytes[2];
  unsigned char wbytes[2];
  int wlead;               // 1 while a Wansung lead byte waits
};

int module_keepcnt = 0;  // nothing raises it; _fini refuses while it is set

pirrel_state* state_of(queue_t* q) { return static_cast<pirrel_state*>(q->q_ptr); }

// A converted pair, "??" for one without a counterpart.
bool put_pair(ktx::OutChain::Cursor& out, unsigned code) {
  if (code == johap::kNone) code = 0x3F3F;  // "??"
  return out.put_packed(code, 2);
}

// The two-byte conversion of one direction, from a pair of bytes.
using PairConversion = unsigned (*)(unsigned);

// johap::wansungtojohap, from the table made of it at build time for the
// codes of the KS X 1001 square, which is all of real text.
unsigned wansung_to_johap(unsigned code) {
  const unsigned lead = code >> 8, trail = code & 0xFF;
  if (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE)
    return johap::kWansungSquareToJohap[(lead - 0xA1) * 94 + trail - 0xA1];
  return johap::wansungtojohap(code);
}

// Converts the bytes from p to end into out, pair by pair: a byte below
// 0x80 is copied, any other starts a pair with the byte after it, whatever
// that is; lead and bytes (lead, last trail) are the direction's fields of
// the state, a lead at the end waiting there for the next block. Faked
// input (*skip) passes as it came while no lead waits. The loop keeps the
// state in local variables; false when out could not take a byte.
bool convert_pairs(const unsigned char* p, const unsigned char* end, ktx::OutChain& chain, int& lead,
                   unsigned char* bytes, int* skip, PairConversion convert) {
  ktx::OutChain::Cursor out(chain);
  bool ok = true;
  if (lead && p < end) {
    bytes[1] = *p++;
    lead = 0;
    ok = put_pair(out, convert(static_cast<unsigned>(bytes[0]) << 8 | bytes[1]));
  }
  const unsigned char* lastPair = nullptr;
  int skipLeft = skip ? *skip : 0;
  while (ok && p < end) {
    const unsigned char c = *p;
    if (skipLeft > 0) {
      --skipLeft;
      ok = out.put(c);
      ++p;
    } else if (c < 0x80) {
      ok = out.put(c);
      ++p;
    } else if (end - p < 2) {
      bytes[0] = c;
      lead = 1;
      ++p;
    } else {
      ok = put_pair(out, convert(static_cast<unsigned>(c) << 8 | p[1]));
      lastPair = p;
      p += 2;
    }
  }
  if (lastPair) {  // as the byte-by-byte road leaves them
    if (!lead) bytes[0] = lastPair[0];
    bytes[1] = lastPair[1];
  }
  if (skip) *skip = skipLeft;
  out.close();
  return ok;
}

void do_ioctl(queue_t* wq, mblk_t* mp) {
  pirrel_state* st = state_of(wq);
  switch (reinterpret_cast<const iocblk*>(mp->b_rptr)->ioc_cmd) {
    case TIOCSTI:
      ++st->skip;  // the byte comes back up as input of its own
      break;
    case ktx::kConvOff:
      st->conv = 0;
      ktx::ack_ioctl(wq, mp);
      return;
    case ktx::kConvOn:
      st->conv = 1;
      ktx::ack_ioctl(wq, mp);
      return;
    default:
      break;
  }
  putnext(wq, mp);
}

void flush_partials(pirrel_state* st, const mblk_t* mp) {
  if (MBLKL(mp) < 1) return;
  if (*mp->b_rptr & FLUSHR) st->rlead = 0;
  if (*mp->b_rptr & FLUSHW) st->wlead = 0;
}

int pirrelwput(queue_t* q, mblk_t* mp) {
  pirrel_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_IOCTL:
      do_ioctl(q, mp);
      return 0;
    case M_FLUSH:
      flush_partials(st, mp);
      break;
    case M_DATA:
      if (!st->conv || msgdsize(mp) == 0) break;
      return ktx::convert_each_block(q, mp, st, ktx::kKAllocFailed,
                                     [st](const unsigned char* p, const unsigned char* end, ktx::OutChain& out) {
                                       return convert_pairs(p, end, out, st->wlead, st->wbytes, nullptr,
                                                            wansung_to_johap);
                                     });
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int pirrelrput(queue_t* q, mblk_t* mp) {
  pirrel_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_FLUSH:
      flush_partials(st, mp);
      break;
    case M_DATA:
      if (!st->conv || msgdsize(mp) == 0) break;
      return ktx::convert_each_block(q, mp, st, ktx::kKAllocFailed,
                                     [st](const unsigned char* p, const unsigned char* end, ktx::OutChain& out) {
                                       return convert_pairs(p, end, out, st->rlead, st->rbytes, &st->skip,
                                                            johap::johaptowansung);
                                     });
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int pirrelopen(queue_t* q, kdev_t*, int, int, cred_t*) {
  if (q->q_ptr) return 0;
  mblk_t* bp = allocb(sizeof(pirrel_state), BPRI_MED);
  if (!bp) {
    cmn_err(CE_WARN, "pirrelopen: bad open, can't allocate state structure\n");
    return ktx::kENOMEM;
  }
  auto* st = reinterpret_cast<pirrel_state*>(bp->b_rptr);
  *st = pirrel_state{};
  st->block = bp;
  st->conv = 1;
  bp->b_wptr += sizeof(pirrel_state);
  q->q_ptr = WR(q)->q_ptr = st;
  qprocson(q);
  return 0;
}

int pirrelclose(queue_t* q, int, cred_t*) {
  qprocsoff(q);
  freeb(state_of(q)->block);
  q->q_ptr = WR(q)->q_ptr = nullptr;
  return 0;
}

}  // namespace

static struct module_info pirrelmiinfo = {115, "pirrel", 0, INFPSZ, 128, 64};
static struct module_info pirrelmoinfo = {115, "pirrel", 0, INFPSZ, 300, 0};
static struct qinit pirrelrinit = {pirrelrput, nullptr, pirrelopen, pirrelclose, nullptr, &pirrelmiinfo, nullptr};
static struct qinit pirrelwinit = {pirrelwput, nullptr, nullptr, nullptr, nullptr, &pirrelmoinfo, nullptr};
static struct streamtab pirrelinfo = {&pirrelrinit, &pirrelwinit, nullptr, nullptr};
static struct fmodsw fsw = {"pirrel", &pirrelinfo, 0x6020};
static struct modlstrmod modlstrmod = {&mod_strmodops, "pirrel module", &fsw};
static struct modlinkage modlinkage = {MODREV_1, {&modlstrmod, nullptr, nullptr, nullptr}};

extern "C" int _init(void) { return mod_install(&modlinkage); }
extern "C" int _fini(void) {
  if (module_keepcnt != 0) return 16;  // EBUSY
  return mod_remove(&modlinkage);
}
extern "C" int _info(struct modinfo* info) { return mod_info(&modlinkage, info); }
