// STREAMS module utftty: EUC-JP programs on a UTF-8 terminal. Output goes
// down converted from EUC-JP to UTF-8, input comes up converted from UTF-8
// to EUC-JP. A sjistty module above switches it with M_CTL notices, which
// utftty answers by sending them back up.
#include "platform/streams/modctl.h"
#include "strmod/ktx_subr.h"
#include "strmod/tiocsti.h"
#include "strmod/utftty_conv.h"

namespace {

struct utftty_state {
  int conv;               // 1 converts, 0 passes data unchanged
  utf::Held read;         // UTF-8 bytes of an unfinished input character
  utf::Held faked;        // EUC-JP bytes of an unfinished TIOCSTI character
  utf::Held write;        // EUC-JP bytes of an unfinished output character
  ktx::ExtraIds extra;    // extra TIOCSTI ioctls whose acks are ours
};

utftty_state* state_of(queue_t* q) { return static_cast<utftty_state*>(q->q_ptr); }

void do_mctl(queue_t* wq, mblk_t* mp) {
  utftty_state* st = state_of(wq);
  switch (ktx::notice_code(mp)) {
    case ktx::CONV_PEER_PROBE:
      break;
    case ktx::CONV_STATE_ON:
      st->conv = 1;
      break;
    case ktx::CONV_STATE_OFF:
      st->conv = 0;
      break;
    default:
      putnext(wq, mp);
      return;
  }
  qreply(wq, mp);
}

void do_ioctl(queue_t* wq, mblk_t* mp) {
  utftty_state* st = state_of(wq);
  const auto* ioc = reinterpret_cast<const iocblk*>(mp->b_rptr);
  switch (ioc->ioc_cmd) {
    case TIOCSTI: {
      const int byte = ktx::tiocsti_byte(mp);
      if (byte < 0) break;
      const utf::Held saved = st->faked;
      utf::Bytes out;
      utf::euc_to_utf8_byte(static_cast<unsigned>(byte), st->faked, out);
      if (out.n == 0) {
        ktx::ack_ioctl(wq, mp);
      } else if (!ktx::send_tiocsti_bytes(wq, mp, out.b, out.n, st->extra)) {
        st->faked = saved;
        putnext(wq, mp);
      }
      return;
    }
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

void flush_partials(utftty_state* st, const mblk_t* mp) {
  if (MBLKL(mp) < 1) return;
  if (*mp->b_rptr & FLUSHR) st->read = utf::Held{};
  if (*mp->b_rptr & FLUSHW) st->write = st->faked = utf::Held{};
}

// Converts a data message through conv and sends the result on from q.
template <int (*Convert)(const mblk_t*, ktx::OutChain&, utf::Held&)>
int convert_and_send(queue_t* q, mblk_t* mp, utf::Held& held) {
  ktx::OutChain out(ktx::kKtxAllocFailed);
  const int rc = Convert(mp, out, held);
  freemsg(mp);  // on failure the warning is on the console; nothing half-sent
  if (rc != 0) return rc;
  if (mblk_t* chain = out.take()) putnext(q, chain);
  return 0;
}

int utfttywput(queue_t* q, mblk_t* mp) {
  utftty_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_CTL:
      do_mctl(q, mp);
      return 0;
    case M_IOCTL:
      do_ioctl(q, mp);
      return 0;
    case M_FLUSH:
      flush_partials(st, mp);
      break;
    case M_DATA:
      if (!st->conv || msgdsize(mp) == 0) break;
      return convert_and_send<utf::ktx_euc_to_utf8>(q, mp, st->write);
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int utfttyrput(queue_t* q, mblk_t* mp) {
  utftty_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_IOCACK:
    case M_IOCNAK: {
      const auto* ioc = reinterpret_cast<const iocblk*>(mp->b_rptr);
      if (ioc->ioc_cmd == TIOCSTI && st->extra.take(ioc->ioc_id)) {
        freemsg(mp);
        return 0;
      }
      break;
    }
    case M_FLUSH:
      flush_partials(st, mp);
      break;
    case M_DATA:
      if (!st->conv || msgdsize(mp) == 0) break;
      return convert_and_send<utf::ktx_utf8_to_euc>(q, mp, st->read);
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int utfttyopen(queue_t* q, kdev_t*, int, int sflag, cred_t*) {
  if (q->q_ptr) return 0;
  if (sflag != MODOPEN) return ktx::kEINVAL;
  auto* st = static_cast<utftty_state*>(kmem_zalloc(sizeof(utftty_state), KM_NOSLEEP));
  if (!st) return ktx::kENOMEM;
  st->conv = 1;
  q->q_ptr = WR(q)->q_ptr = st;
  qprocson(q);
  return 0;
}

int utfttyclose(queue_t* q, int, cred_t*) {
  qprocsoff(q);
  kmem_free(q->q_ptr, sizeof(utftty_state));
  q->q_ptr = WR(q)->q_ptr = nullptr;
  return 0;
}

struct module_info utfttymiinfo = {133, "utftty", 0, INFPSZ, 128, 64};
struct module_info utfttymoinfo = {133, "utftty", 0, INFPSZ, 300, 0};
struct qinit utfttyrinit = {utfttyrput, nullptr, utfttyopen, utfttyclose, nullptr, &utfttymiinfo, nullptr};
struct qinit utfttywinit = {utfttywput, nullptr, utfttyopen, utfttyclose, nullptr, &utfttymoinfo, nullptr};
struct streamtab utfttyinfo = {&utfttyrinit, &utfttywinit, nullptr, nullptr};
}  // namespace

static struct fmodsw fsw = {"utftty", &utfttyinfo, 0x4020};
static struct modlstrmod modlstrmod = {&mod_strmodops, "strmod for UTF-8 terminal (driver side)", &fsw};
static struct modlinkage modlinkage = {MODREV_1, {&modlstrmod, nullptr, nullptr, nullptr}};

extern "C" int _init(void) { return mod_install(&modlinkage); }
extern "C" int _fini(void) { return mod_remove(&modlinkage); }
extern "C" int _info(struct modinfo* info) { return mod_info(&modlinkage, info); }
