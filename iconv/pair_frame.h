// The frame of the Chinese code-pair converters: a state that keeps a lead
// byte across calls, the three entry points around a module's convert, and
// writing one looked-up pair ("__" for a character without a counterpart).
#ifndef ICONV_PAIR_FRAME_H
#define ICONV_PAIR_FRAME_H

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "iconv/code_pair.h"
#include "iconv/icv_handle.h"

namespace icvpair {

struct icv_pair_state {
  std::uint8_t lead = 0;
  std::uint8_t trail = 0;
  std::int16_t scanner = 0;  // 0 no lead, 1 lead held; GBK also 2 and 3
  int error = 0;
};

// The caller's buffers, stored back on every return.
class Buffers {
 public:
  Buffers(char** inbuf, std::size_t* inleft, char** outbuf, std::size_t* outleft)
      : inbuf_(inbuf), inleft_(inleft), outbuf_(outbuf), outleft_(outleft),
        in_(reinterpret_cast<const std::uint8_t*>(*inbuf)), inLeft_(inleft ? *inleft : 0),
        out_(outbuf && outleft && *outbuf ? reinterpret_cast<std::uint8_t*>(*outbuf) : nullptr),
        outLeft_(out_ ? *outleft : 0) {}
  ~Buffers() {
    *inbuf_ = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in_));
    if (inleft_) *inleft_ = inLeft_;
    if (out_) {
      *outbuf_ = reinterpret_cast<char*>(out_);
      *outleft_ = outLeft_;
    }
  }
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;

  std::size_t inLeft() const { return inLeft_; }
  std::size_t outLeft() const { return outLeft_; }
  std::uint8_t peek() const { return *in_; }
  void consume() {
    ++in_;
    --inLeft_;
  }
  void put(std::uint8_t b) {
    *out_++ = b;
    --outLeft_;
  }
  const std::uint8_t* inData() const { return in_; }
  std::uint8_t* outData() const { return out_; }
  void advance(std::size_t used, std::size_t written) {
    in_ += used;
    inLeft_ -= used;
    out_ += written;
    outLeft_ -= written;
  }

 private:
  char** inbuf_;
  std::size_t* inleft_;
  char** outbuf_;
  std::size_t* outleft_;
  const std::uint8_t* in_;
  std::size_t inLeft_;
  std::uint8_t* out_;
  std::size_t outLeft_;
};

// The result of binsearch for every key with a lead byte (0x8000 to
// 0xFFFF), worked out by the table's generator into a constant array (the
// table's _index), so converting a pair is one load and opening a module
// builds nothing.
class PairIndex {
 public:
  static constexpr std::uint16_t kNotFound = 0;

  explicit constexpr PairIndex(const std::uint16_t (&value)[0x8000]) : value_(value) {}
  std::uint16_t find(unsigned lead, unsigned trail) const { return value_[((lead << 8) | trail) - 0x8000]; }

 private:
  const std::uint16_t* value_;
};

// Writes the partner of lead/trail, or "__"; false (E2BIG) when fewer than
// two output bytes are free.
inline bool put_pair(Buffers& b, unsigned lead, unsigned trail, const PairIndex& index) {
  if (b.outLeft() < 2) return false;
  const std::uint16_t value = index.find(lead, trail);
  if (value == PairIndex::kNotFound) {
    b.put('_');
    b.put('_');
  } else {
    b.put(static_cast<std::uint8_t>(value >> 8));
    b.put(static_cast<std::uint8_t>(value & 0xFF));
  }
  return true;
}

// The run of whole characters at the front of the input while no lead is
// held: single bytes copied, lead and valid trail written as put_pair
// would, in local pointers rather than the buffers'. Stops before a byte
// the state machine must see: a lead at the end of the input, a lead
// without a valid trail, or a pair with fewer than two output bytes free.
// The last pair's bytes go into the state, as the byte-by-byte road leaves
// them.
template <typename IsTrail>
void convert_whole_characters(icv_pair_state* st, Buffers& b, const PairIndex& index, IsTrail is_trail) {
  const std::uint8_t* const inStart = b.inData();
  const std::uint8_t* p = inStart;
  const std::uint8_t* const inEnd = p + b.inLeft();
  std::uint8_t* const outStart = b.outData();
  std::uint8_t* o = outStart;
  std::uint8_t* const outEnd = o + b.outLeft();
  const std::uint8_t* lastPair = nullptr;
  while (p < inEnd && o < outEnd) {
    const std::uint8_t c = *p;
    if (!(c & 0x80)) {
      *o++ = c;
      ++p;
      continue;
    }
    if (inEnd - p < 2 || !is_trail(p[1]) || outEnd - o < 2) break;
    const std::uint16_t value = index.find(c, p[1]);
    if (value == PairIndex::kNotFound) {
      o[0] = '_';
      o[1] = '_';
    } else {
      o[0] = static_cast<std::uint8_t>(value >> 8);
      o[1] = static_cast<std::uint8_t>(value & 0xFF);
    }
    o += 2;
    lastPair = p;
    p += 2;
  }
  if (lastPair) {
    st->lead = lastPair[0];
    st->trail = lastPair[1];
  }
  b.advance(static_cast<std::size_t>(p - inStart), static_cast<std::size_t>(o - outStart));
}

inline std::size_t fail(int err) {
  errno = err;
  return static_cast<std::size_t>(-1);
}

// The body of _icv_iconv: checks the handle, treats a null input as a
// reset (a held lead byte is dropped) and hands the buffers to convert.
template <typename Convert>
std::size_t iconv_call(void* cd, char** inbuf, std::size_t* inleft, char** outbuf, std::size_t* outleft,
                       Convert convert) {
  if (icv::bad_handle(cd)) return fail(EBADF);
  auto* st = static_cast<icv_pair_state*>(cd);
  st->error = 0;
  if (!inbuf || !*inbuf) {
    st->scanner = 0;
    return 0;
  }
  Buffers b(inbuf, inleft, outbuf, outleft);
  return convert(st, b);
}

}  // namespace icvpair

// The three entry points of one code-pair module; convert(state, buffers)
// converts.
#define ICV_DEFINE_PAIR_ENTRY_POINTS(convert)                                              \
  ICV_EXPORT void* _icv_open() { return icv::open_handle<icvpair::icv_pair_state>(); }     \
  ICV_EXPORT void _icv_close(void* cd) { icv::close_handle<icvpair::icv_pair_state>(cd); } \
  ICV_EXPORT std::size_t _icv_iconv(void* cd, char** inbuf, std::size_t* inleft,           \
                                    char** outbuf, std::size_t* outleft) {                 \
    return icvpair::iconv_call(cd, inbuf, inleft, outbuf, outleft, convert);               \
  }

#endif
