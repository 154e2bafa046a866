// Shared subroutines of the terminal conversion modules.
#include "strmod/ktx_subr.h"

namespace ktx {

OutChain::Space OutChain::new_block(unsigned char* room) {
  mblk_t* bp = ktxallocb();
  if (!bp) {
    cmn_err(CE_WARN, "%s", failure_);
    // Equal pointers mean no space, so next_block() reports false and a later put tries the
    // allocation again.
    return {room, room};
  }
  if (tail_) {
    // Storing bytes moves only the room pointer, so the block's own b_wptr is stale until set here
    // or in take().
    tail_->b_wptr = room;
    tail_->b_cont = bp;
  } else {
    head_ = bp;
  }
  tail_ = bp;
  return {bp->b_wptr, bp->b_datap->db_lim};
}

mblk_t* OutChain::take() {
  if (tail_) tail_->b_wptr = room_;
  mblk_t* chain = head_;
  // The chain now belongs to the caller; left set, head_ would make the destructor free it too.
  head_ = tail_ = nullptr;
  room_ = end_ = nullptr;
  return chain;
}

void OutChain::discard() {
  freemsg(head_);
  head_ = tail_ = nullptr;
  room_ = end_ = nullptr;
}

mblk_t* ktxtrimmsg(mblk_t* mp) {
  mblk_t* head = nullptr;
  mblk_t** link = &head;
  while (mp) {
    mblk_t* next = mp->b_cont;
    mp->b_cont = nullptr;
    if (mp->b_wptr > mp->b_rptr) {
      *link = mp;
      // link stays at the last kept block's b_cont, already null, so dropping later blocks still
      // leaves a terminated chain.
      link = &mp->b_cont;
    } else {
      freeb(mp);
    }
    mp = next;
  }
  return head;
}

void ack_ioctl(queue_t* q, mblk_t* mp) {
  auto* ioc = reinterpret_cast<iocblk*>(mp->b_rptr);
  mp->b_datap->db_type = M_IOCACK;
  ioc->ioc_count = 0;
  ioc->ioc_error = 0;
  ioc->ioc_rval = 0;
  freemsg(mp->b_cont);
  mp->b_cont = nullptr;
  qreply(q, mp);
}

mblk_t* ioctl_data(mblk_t* mp, std::size_t n) {
  if (MBLKL(mp) < sizeof(iocblk)) return nullptr;
  const auto* ioc = reinterpret_cast<const iocblk*>(mp->b_rptr);
  mblk_t* data = mp->b_cont;
  // Only the first data block is measured, so the n bytes are contiguous for the caller.
  if (!data || ioc->ioc_count < n || MBLKL(data) < n) return nullptr;
  return data;
}

std::uint32_t notice_code(const mblk_t* mp) {
  if (MBLKL(mp) < 4) return 0;
  std::uint32_t code;
  ks_bcopy(mp->b_rptr, &code, sizeof code);
  return code;
}

mblk_t* make_notice(std::uint32_t code) {
  mblk_t* mp = allocb(sizeof code, BPRI_HI);
  if (!mp) return nullptr;
  mp->b_datap->db_type = M_CTL;
  ks_bcopy(&code, mp->b_wptr, sizeof code);
  mp->b_wptr += sizeof code;
  return mp;
}

bool make_writable(mblk_t** bp) {
  if ((*bp)->b_datap->db_ref <= 1) return true;
  mblk_t* copy = copyb(*bp);
  if (!copy) return false;
  // copyb() duplicates this one block, so the rest of the message moves over before freeb() drops
  // the old reference.
  copy->b_cont = (*bp)->b_cont;
  (*bp)->b_cont = nullptr;
  freeb(*bp);
  *bp = copy;
  return true;
}

}  // namespace ktx
