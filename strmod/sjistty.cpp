// STREAMS module sjistty: Shift-JIS programs on an EUC-JP terminal. Output
// goes down converted from Shift-JIS to EUC-JP, input comes up converted
// from EUC-JP to Shift-JIS. Conversion is switched by the private ioctls, by
// raw and cooked terminal settings, and kept in step with a utftty module
// directly below through M_CTL notices.
#include "platform/streams/modctl.h"
#include "strmod/ktx_subr.h"
#include "strmod/sjis_conv.h"
#include "strmod/tiocsti.h"

namespace {

// One per push, pointed to by q_ptr of both queues. It comes from kmem_zalloc and no constructor
// runs, so all-zero bytes must stand for the start value of any field added here; open then sets
// only conv and width_id.
struct sjistty_state {
  int conv;                  // 1 converts, 0 passes data unchanged
  sjis::ReadPartial rpart;   // EUC-JP character cut off going up
  unsigned char wpart;       // Shift-JIS lead cut off going down
  int forced_off;            // 0xC507 given: terminal settings leave conv alone
  int peer;                  // utftty answered the probe
  struct termios settings;   // the last settings seen going down
  uint_t width_id;           // id of the EUC width ioctl sent at open
  ktx::ExtraIds extra;       // extra TIOCSTI ioctls whose acks are ours
};

sjistty_state* state_of(queue_t* q) { return static_cast<sjistty_state*>(q->q_ptr); }

// 1 when the settings are raw, 2 otherwise.
int check_param(const struct termios& t) {
  // Every test must hold; one cooked setting is enough for 2. For c_cflag, 0x30 passes, while 0x20
  // (a bit missing) and 0x130 (a bit too many) do not.
  const bool raw = (t.c_iflag & 0x1F0) == 0 && (t.c_oflag & OPOST) == 0 && (t.c_cflag & 0x130) == 0x30 &&
                   (t.c_lflag & (ISIG | ICANON)) == 0 && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
  return raw ? 1 : 2;
}

// Silent until sjisttyrput has seen the probe answered. The caller has changed conv by then, so
// without a block the change stands and only the notice is lost.
void notify_peer(queue_t* wq, sjistty_state* st, std::uint32_t code) {
  if (!st->peer) return;
  mblk_t* notice = ktx::make_notice(code);
  if (!notice) {
    cmn_err(CE_NOTE, "sjistty: No blocks.");
    return;
  }
  putnext(wq, notice);
}

void settings_changed(queue_t* wq, sjistty_state* st) {
  // The caller has already stored the new settings; only their effect on conv is held back until
  // kConvOn clears forced_off.
  if (st->forced_off) return;
  if (check_param(st->settings) == 1) {
    st->conv = 0;
    notify_peer(wq, st, ktx::CONV_STATE_OFF);
  } else {
    st->conv = 1;
    notify_peer(wq, st, ktx::CONV_STATE_ON);
  }
}

void do_ioctl(queue_t* wq, mblk_t* mp) {
  sjistty_state* st = state_of(wq);
  const auto* ioc = reinterpret_cast<const iocblk*>(mp->b_rptr);
  switch (ioc->ioc_cmd) {
    case TCSETA:
    case TCSETAW:
    case TCSETAF:
      // Without usable data the stored settings stay as they are, but the ioctl still goes down.
      if (mblk_t* data = ktx::ioctl_data(mp, sizeof(struct termio))) {
        struct termio old;
        ks_bcopy(data->b_rptr, &old, sizeof old);
        st->settings.c_iflag = old.c_iflag;
        st->settings.c_oflag = old.c_oflag;
        st->settings.c_cflag = old.c_cflag;
        st->settings.c_lflag = old.c_lflag;
        // The short form carries only these control characters, so later entries keep what an
        // earlier termios gave them. The flags are replaced whole.
        for (int i = 0; i < SVR4_NCC; ++i) st->settings.c_cc[i] = old.c_cc[i];
        // Must come before putnext: the peer gets the notice ahead of the ioctl, and mp is no
        // longer ours once passed on.
        settings_changed(wq, st);
      }
      putnext(wq, mp);
      return;
    case TCSETS:
    case TCSETSW:
    case TCSETSF:
      if (mblk_t* data = ktx::ioctl_data(mp, sizeof(struct termios))) {
        ks_bcopy(data->b_rptr, &st->settings, sizeof st->settings);
        settings_changed(wq, st);
      }
      putnext(wq, mp);
      return;
    case TIOCSTI: {
      const int byte = ktx::tiocsti_byte(mp);
      if (byte < 0) break;
      // sj2euc_byte changes wpart even if the bytes it yields cannot be sent, so the old lead is
      // kept for undoing that below.
      const unsigned char held = st->wpart;
      unsigned char out[4];
      const int n = sjis::sj2euc_byte(static_cast<unsigned>(byte), &st->wpart, out);
      // A lead alone gives nothing to send down, so the ioctl is answered here or its caller would
      // wait. For example 0x82 is just acknowledged; 0xA0 next completes the pair and 0xA4 0xA2 go
      // down.
      if (n == 0) {
        ktx::ack_ioctl(wq, mp);
      } else if (!ktx::send_tiocsti_bytes(wq, mp, out, n, st->extra)) {
        st->wpart = held;
        putnext(wq, mp);
      }
      return;
    }
    case ktx::kConvOff:
      st->conv = 0;
      st->forced_off = 1;
      ktx::ack_ioctl(wq, mp);
      notify_peer(wq, st, ktx::CONV_STATE_OFF);
      return;
    case ktx::kConvOn:
      st->conv = 1;
      // Hands control back to the terminal settings, but the stored ones are not looked at: conv
      // stays 1, even after raw settings, until the next settings ioctl.
      st->forced_off = 0;
      ktx::ack_ioctl(wq, mp);
      notify_peer(wq, st, ktx::CONV_STATE_ON);
      return;
    default:
      break;
  }
  putnext(wq, mp);
}

// Called from both put procedures; the flag bits, not the direction of the message, choose what is
// dropped. Neither side has a service procedure or queues data, so the held bytes are all there is
// to flush.
void flush_partials(sjistty_state* st, const mblk_t* mp) {
  if (MBLKL(mp) < 1) return;
  if (*mp->b_rptr & FLUSHR) st->rpart = sjis::ReadPartial{};
  if (*mp->b_rptr & FLUSHW) st->wpart = 0;
}

int sjisttywput(queue_t* q, mblk_t* mp) {
  sjistty_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_IOCTL:
      do_ioctl(q, mp);
      return 0;
    case M_FLUSH:
      flush_partials(st, mp);
      break;
    case M_DATA: {
      // An empty message has a meaning of its own on a terminal stream, and converting it would
      // leave nothing to send, so it passes as it is.
      if (!st->conv || msgdsize(mp) == 0) break;
      ktx::OutChain out(ktx::kKtxAllocFailed);
      // On failure wpart is unchanged, so the next message continues from the same held lead as if
      // this one had not come.
      if (sjis::sj2euc(mp, out, &st->wpart) != 0) {
        freemsg(mp);  // the warning is on the console; nothing half-sent
        return ktx::kENOMEM;
      }
      freemsg(mp);
      // There is no chain when the whole message was a lead byte, now held in wpart.
      if (mblk_t* chain = out.take()) putnext(q, chain);
      return 0;
    }
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int sjisttyrput(queue_t* q, mblk_t* mp) {
  sjistty_state* st = state_of(q);
  switch (DB_TYPE(mp)) {
    case M_CTL: {
      const std::uint32_t code = ktx::notice_code(mp);
      if (code == ktx::CONV_PEER_PROBE) {
        st->peer = 1;
      } else if (code == ktx::CONV_STATE_ON || code == ktx::CONV_STATE_OFF) {
        // The peer's state is only compared with ours; conv is not adjusted to it.
        if (st->conv != (code == ktx::CONV_STATE_ON ? 1 : 0))
          cmn_err(CE_WARN, "sjistty: Confuse conversion status.\n");
      } else {
        // Leaves the switch, so an M_CTL that is none of these notices goes on up.
        break;
      }
      freemsg(mp);
      return 0;
    }
    case M_IOCACK:
    case M_IOCNAK: {
      const auto* ioc = reinterpret_cast<const iocblk*>(mp->b_rptr);
      // This ioctl was made in sjisttyopen, not by the stream head, so its reply must end here.
      // The id is compared too, since a program may send the same command itself. A refusal only
      // warns; conversion goes on.
      if (ioc->ioc_cmd == ktx::kEucWidthSet && ioc->ioc_id == st->width_id) {
        if (DB_TYPE(mp) == M_IOCNAK) cmn_err(CE_WARN, "PCK CSWIDTH setting failed.");
        freemsg(mp);
        return 0;
      }
      // One faked character can become several TIOCSTI ioctls. The replies to the added ones stop
      // here, and the reply to the program's own passes up.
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
      // The call may put another block in mp, so from here on only mp as it is afterwards may be
      // freed or sent.
      if (sjis::euc2sj(&mp, &st->rpart) != 0) {
        freemsg(mp);
        return ktx::kENOMEM;
      }
      if (mp) putnext(q, mp);
      return 0;
    default:
      break;
  }
  putnext(q, mp);
  return 0;
}

int sjisttyopen(queue_t* q, kdev_t*, int, int sflag, cred_t*) {
  // A further open of the same stream finds the state in place and must not replace it.
  if (q->q_ptr) return 0;
  if (sflag != MODOPEN) return ktx::kEINVAL;
  auto* st = static_cast<sjistty_state*>(kmem_zalloc(sizeof(sjistty_state), KM_NOSLEEP));
  if (!st) return ktx::kENOMEM;
  // All blocks are obtained before anything is sent or the queues are enabled, so a failure has
  // only memory to give back.
  mblk_t* probe = ktx::make_notice(ktx::CONV_PEER_PROBE);
  mblk_t* width = mkiocb(ktx::kEucWidthSet);
  mblk_t* widths = allocb(8, BPRI_HI);
  if (!probe || !width || !widths) {
    freemsg(probe);
    freemsg(width);
    freemsg(widths);
    kmem_free(st, sizeof(sjistty_state));
    return ktx::kENOMEM;
  }
  st->conv = 1;
  // Must precede qprocson, after which the put procedures can run and read the state.
  q->q_ptr = WR(q)->q_ptr = st;
  qprocson(q);
  putnext(WR(q), probe);
  // EUC widths of code sets 0 to 3, then their display widths.
  static const unsigned char kWidths[8] = {1, 2, 1, 2, 1, 2, 1, 2};
  ks_bcopy(kWidths, widths->b_wptr, sizeof kWidths);
  widths->b_wptr += sizeof kWidths;
  auto* ioc = reinterpret_cast<iocblk*>(width->b_rptr);
  ioc->ioc_count = sizeof kWidths;
  // Stored before the putnext below, because the reply can come up while that call is still
  // running.
  st->width_id = ioc->ioc_id;
  width->b_cont = widths;
  putnext(WR(q), width);
  return 0;
}

int sjisttyclose(queue_t* q, int, cred_t*) {
  // Put procedures must be shut out first, as they use the state freed next.
  qprocsoff(q);
  kmem_free(q->q_ptr, sizeof(sjistty_state));
  q->q_ptr = WR(q)->q_ptr = nullptr;
  return 0;
}

struct module_info sjisttymiinfo = {113, "sjistty", 0, 512, 128, 64};
struct module_info sjisttymoinfo = {113, "sjistty", 0, 512, 300, 0};
// STREAMS takes open and close from the read side. The null second entry means no service
// procedure, so messages are handled entirely in the put procedure.
struct qinit sjisttyrinit = {sjisttyrput, nullptr, sjisttyopen, sjisttyclose, nullptr, &sjisttymiinfo, nullptr};
struct qinit sjisttywinit = {sjisttywput, nullptr, sjisttyopen, sjisttyclose, nullptr, &sjisttymoinfo, nullptr};
struct streamtab sjisttyinfo = {&sjisttyrinit, &sjisttywinit, nullptr, nullptr};
}  // namespace

static struct fmodsw fsw = {"sjistty", &sjisttyinfo, 0x4020};
static struct modlstrmod modlstrmod = {&mod_strmodops, "Shift-JIS/EUC-JP conversion module", &fsw};
static struct modlinkage modlinkage = {MODREV_1, {&modlstrmod, nullptr, nullptr, nullptr}};

extern "C" int _init(void) { return mod_install(&modlinkage); }
extern "C" int _fini(void) { return mod_remove(&modlinkage); }
extern "C" int _info(struct modinfo* info) { return mod_info(&modlinkage, info); }
