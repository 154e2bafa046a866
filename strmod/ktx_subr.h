// Subroutines shared by the terminal conversion modules: building converted
// output in chains of small blocks, converting a message byte by byte with
// the state restored on a failed allocation, trimming empty blocks,
// acknowledging ioctls, reading ioctl data safely, the length of a UTF-8
// sequence, and the codes the modules share.
#ifndef STRMOD_KTX_SUBR_H
#define STRMOD_KTX_SUBR_H

#include "platform/streams/stream.h"
#include "platform/streams/termio.h"

#include <cstdint>

namespace ktx {

inline constexpr const char kKtxAllocFailed[] = "ktxbappend(): ktxallocb() failed.\n";
inline constexpr const char kKAllocFailed[] = "k_bappend(): allocb() failed.\n";

// Private ioctls of the Japanese and Johap modules.
constexpr int kConvOff = 0xC507;
constexpr int kConvOn = 0xC508;
constexpr int kEucWidthSet = 0xC501;

// M_CTL notices between sjistty and utftty.
constexpr std::uint32_t CONV_PEER_PROBE = 0x4A430001;
constexpr std::uint32_t CONV_STATE_ON = 0x4A430002;
constexpr std::uint32_t CONV_STATE_OFF = 0x4A430003;

constexpr int kENOMEM = 12;
constexpr int kEINVAL = 22;
constexpr std::size_t kOutBlock = 16;

// A block for converted output: 16 bytes, high priority.
inline mblk_t* ktxallocb() { return allocb(kOutBlock, BPRI_HI); }

// Bytes a UTF-8 sequence announces by its lead byte (0xC0 to 0xFD), the old
// five- and six-byte forms included.
inline int utf8_length(unsigned lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xF8 && lead <= 0xFB) return 5;
  return 6;
}

// Converted output: a chain of 16-byte blocks, appended byte by byte. A
// failed allocation leaves the chain as it was and reports false; the
// caller then frees the chain with discard().
class OutChain {
 public:
  // failure: the console warning written when a block cannot be had.
  explicit OutChain(const char* failure) : failure_(failure) {}
  // Inline: the modules put every byte through here.
  bool put(unsigned char c) {
    if (room_ == end_ && !next_block(room_, end_)) return false;
    *room_++ = c;
    return true;
  }
  bool put(const unsigned char* bytes, std::size_t n) { return put_bytes(room_, end_, bytes, n); }
  // The chain (null when nothing was written); the caller owns it. A block
  // is started only for a byte to go in, so none is empty.
  mblk_t* take();
  void discard();
  ~OutChain() { discard(); }

  // The free space of the tail block in two variables of a converting loop
  // of its own, which the compiler keeps in registers (bytes stored through
  // the chain's own pointers could be any of its members). Give it back
  // with close() before the chain is used otherwise.
  class Cursor {
   public:
    explicit Cursor(OutChain& chain) : chain_(chain), room_(chain.room_), end_(chain.end_) {}
    bool put(unsigned char c) {
      if (room_ == end_ && !chain_.next_block(room_, end_)) return false;
      *room_++ = c;
      return true;
    }
    bool put(const unsigned char* bytes, std::size_t n) { return chain_.put_bytes(room_, end_, bytes, n); }
    // The n (1 to 4) bytes packed in v, first byte highest.
    bool put_packed(std::uint32_t v, int n) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      if (end_ - room_ >= 4) {
        // One four-byte store, first byte first; what lies past the n bytes
        // is free space the next bytes overwrite.
        const std::uint32_t first_first = __builtin_bswap32(v << (8 * (4 - n)));
        __builtin_memcpy(room_, &first_first, 4);
        room_ += n;
        return true;
      }
#endif
      if (end_ - room_ >= n) {
        for (int i = 0; i < n; ++i) room_[i] = static_cast<unsigned char>(v >> (8 * (n - 1 - i)));
        room_ += n;
        return true;
      }
      for (int i = 0; i < n; ++i)
        if (!put(static_cast<unsigned char>(v >> (8 * (n - 1 - i))))) return false;
      return true;
    }
    void close() {
      chain_.room_ = room_;
      chain_.end_ = end_;
    }
    // Takes the space up again after the chain was used on its own.
    void reopen() {
      room_ = chain_.room_;
      end_ = chain_.end_;
    }

   private:
    OutChain& chain_;
    unsigned char* room_;
    unsigned char* end_;
  };

 private:
  bool put_bytes(unsigned char*& room, unsigned char*& end, const unsigned char* bytes, std::size_t n) {
    if (static_cast<std::size_t>(end - room) >= n) {
      for (std::size_t i = 0; i < n; ++i) room[i] = bytes[i];
      room += n;
      return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (room == end && !next_block(room, end)) return false;
      *room++ = bytes[i];
    }
    return true;
  }
  struct Space {
    unsigned char* room;
    unsigned char* end;
  };
  // Closes the full tail block at room and starts a new one: its space, or
  // {room, room} (with the warning) when no block can be had. Taken and
  // given by value, so the caller's variables stay in registers.
  Space new_block(unsigned char* room);
  bool next_block(unsigned char*& room, unsigned char*& end) {
    const Space s = new_block(room);
    room = s.room;
    end = s.end;
    return room != end;
  }

  const char* failure_;
  mblk_t* head_ = nullptr;
  mblk_t* tail_ = nullptr;
  // The tail's free space, written back into its b_wptr when the block is
  // closed or the chain taken.
  unsigned char* room_ = nullptr;
  unsigned char* end_ = nullptr;
};

// Converts a data message block by block, run(p, end, out) converting the
// bytes from p to end into out and returning false when out could not take
// them, and sends the result on from q. The message is used up either way;
// on a failed allocation nothing is sent, *st is as it was before the
// message and the result is kENOMEM.
template <typename State, typename Run>
int convert_each_block(queue_t* q, mblk_t* mp, State* st, const char* failure, Run run) {
  const State saved = *st;
  OutChain out(failure);
  bool ok = true;
  for (const mblk_t* bp = mp; bp && ok; bp = bp->b_cont) ok = run(bp->b_rptr, bp->b_wptr, out);
  freemsg(mp);
  if (!ok) {
    *st = saved;
    return kENOMEM;
  }
  if (mblk_t* chain = out.take()) putnext(q, chain);
  return 0;
}

// The same byte by byte, step(c, out) returning false when out could not
// take what c gave.
template <typename State, typename Step>
int convert_each_byte(queue_t* q, mblk_t* mp, State* st, const char* failure, Step step) {
  return convert_each_block(q, mp, st, failure, [&step](const unsigned char* p, const unsigned char* end, OutChain& out) {
    for (; p < end; ++p)
      if (!step(*p, out)) return false;
    return true;
  });
}

// Unlinks and frees the empty blocks of a chain; returns the new head, or
// null when every block was empty.
mblk_t* ktxtrimmsg(mblk_t* mp);

// Turns an M_IOCTL into its positive acknowledgement in place and sends it
// back up.
void ack_ioctl(queue_t* q, mblk_t* mp);

// The ioctl's data block when the ioctl carries at least n bytes, else null.
mblk_t* ioctl_data(mblk_t* mp, std::size_t n);

// The 4-byte code of an M_CTL notice, or 0 when the message holds none.
std::uint32_t notice_code(const mblk_t* mp);

// A new M_CTL notice; null when no block can be had.
mblk_t* make_notice(std::uint32_t code);

// Makes bp safe to rewrite in place: a data block shared with another holder
// is replaced by a private copy. False when the copy cannot be allocated.
bool make_writable(mblk_t** bp);

}  // namespace ktx

#endif
