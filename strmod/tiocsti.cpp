// TIOCSTI fan-out shared by sjistty and utftty.
#include "strmod/tiocsti.h"

namespace ktx {

// Splits one TIOCSTI ioctl into one per converted byte and remembers the ids of the added ones.
// send_tiocsti_bytes stores those ids in ExtraIds; the read side of utftty then calls take on
// TIOCSTI acks and naks, dropping the matches.
bool ExtraIds::add(uint_t id) {
  if (count >= kMax) return false;
  ids[count++] = id;
  return true;
}

bool ExtraIds::take(uint_t id) {
  for (int i = 0; i < count; ++i) {
    if (ids[i] == id) {
      // Order carries no meaning, so the last id fills the gap: taking 5 from {5, 6, 7} leaves {7,
      // 6}.
      ids[i] = ids[--count];
      return true;
    }
  }
  return false;
}

int tiocsti_byte(mblk_t* mp) {
  mblk_t* data = ioctl_data(mp, 1);
  return data ? *data->b_rptr : -1;
}

namespace {

mblk_t* one_byte_block(unsigned char b) {
  mblk_t* bp = allocb(1, BPRI_HI);
  if (!bp) return nullptr;
  *bp->b_wptr++ = b;
  return bp;
}

}  // namespace

bool send_tiocsti_bytes(queue_t* wq, mblk_t* mp, const unsigned char* bytes, int n, ExtraIds& extra) {
  // The first byte needs no slot: with 7 ids held, n = 2 fits and n = 3 is refused.
  if (extra.count + n - 1 > ExtraIds::kMax) return false;
  // Build every ioctl first, so a failed allocation sends nothing.
  mblk_t* out[4] = {};
  bool ok = n <= 4;
  for (int i = 0; ok && i < n; ++i) {
    out[i] = i == 0 ? copyb(mp) : mkiocb(TIOCSTI);
    mblk_t* data = out[i] ? one_byte_block(bytes[i]) : nullptr;
    if (!data) {
      ok = false;
      break;
    }
    out[i]->b_cont = data;
    reinterpret_cast<iocblk*>(out[i]->b_rptr)->ioc_count = 1;
    if (i > 0) {
      auto* ioc = reinterpret_cast<iocblk*>(out[i]->b_rptr);
      ioc->ioc_cr = reinterpret_cast<iocblk*>(mp->b_rptr)->ioc_cr;
    }
  }
  if (!ok) {
    for (mblk_t* m : out) freemsg(m);
    return false;
  }
  // Recorded before any putnext, because an ack may arrive before putnext returns.
  for (int i = 1; i < n; ++i) extra.add(reinterpret_cast<iocblk*>(out[i]->b_rptr)->ioc_id);
  freemsg(mp);
  for (int i = 0; i < n; ++i) putnext(wq, out[i]);
  return true;
}

}  // namespace ktx
