// The conversion frame of the Japanese iconv modules: the three entry points
// the C library's iconv framework calls, the one-int shift state, and the
// loop that commits one whole character at a time. A module supplies only
// its per-character step; errors leave pointers, counts and state at the
// start of the character that failed.
#ifndef ICONV_ICV_FRAME_H
#define ICONV_ICV_FRAME_H

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "iconv/icv_handle.h"

namespace icv {

enum Mode : int { kSingleByte = 0, kDoubleByte = 1 };

struct icv_shift_state {
  int mode = kSingleByte;
};

// The bytes one input character turns into (shift byte included).
class CharOut {
 public:
  void put(unsigned b) { bytes_[size_++] = static_cast<std::uint8_t>(b); }
  void put16(unsigned code) {
    put(code >> 8);
    put(code & 0xFF);
  }
  const std::uint8_t* data() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t bytes_[8] = {};
  std::size_t size_ = 0;
};

// What a step made of the character at the front of the input.
struct Step {
  int error = 0;          // 0, EINVAL or EILSEQ
  std::size_t used = 0;   // input bytes of the character
  int mode = kSingleByte; // shift state after the character
  CharOut out;

  static Step fail(int err) {
    Step s;
    s.error = err;
    return s;
  }
};

inline constexpr bool in_range(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// Converter: struct with
//   static Step step(const std::uint8_t* in, std::size_t left, int mode);
//   static constexpr int kShiftToSingle;  // byte a reset writes, or -1
template <typename Converter>
std::size_t convert(void* cd, char** inbuf, std::size_t* inleft, char** outbuf, std::size_t* outleft) {
  if (bad_handle(cd)) {
    errno = EBADF;
    return static_cast<std::size_t>(-1);
  }
  auto* st = static_cast<icv_shift_state*>(cd);
  const bool haveOut = outbuf && *outbuf && outleft;

  if (!inbuf || !*inbuf) {
    // Reset: back to single-byte mode, shifting out when there is room.
    if (Converter::kShiftToSingle >= 0 && st->mode == kDoubleByte && haveOut) {
      if (*outleft == 0) {
        // Keep the state: dropping it here would lose the shift byte.
        errno = E2BIG;
        return static_cast<std::size_t>(-1);
      }
      **outbuf = static_cast<char>(Converter::kShiftToSingle);
      ++*outbuf;
      --*outleft;
    }
    st->mode = kSingleByte;
    return 0;
  }

  const auto* in = reinterpret_cast<const std::uint8_t*>(*inbuf);
  std::size_t inLeft = inleft ? *inleft : 0;
  auto* out = haveOut ? reinterpret_cast<std::uint8_t*>(*outbuf) : nullptr;
  std::size_t outLeft = haveOut ? *outleft : 0;

  int error = 0;
  while (inLeft > 0) {
    Step s = Converter::step(in, inLeft, st->mode);
    if (s.error) {
      error = s.error;
      break;
    }
    if (s.out.size() > outLeft) {
      error = E2BIG;
      break;
    }
    if (s.out.size()) std::memcpy(out, s.out.data(), s.out.size());
    out += s.out.size();
    outLeft -= s.out.size();
    in += s.used;
    inLeft -= s.used;
    st->mode = s.mode;
  }

  *inbuf = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in));
  if (inleft) *inleft = inLeft;
  if (haveOut) {
    *outbuf = reinterpret_cast<char*>(out);
    *outleft = outLeft;
  }
  if (error) {
    errno = error;
    return static_cast<std::size_t>(-1);
  }
  return 0;
}

}  // namespace icv

// The three entry points of one module over its Converter.
#define ICV_DEFINE_ENTRY_POINTS(Converter)                                               \
  ICV_EXPORT void* _icv_open() { return icv::open_handle<icv::icv_shift_state>(); }    \
  ICV_EXPORT void _icv_close(void* cd) { icv::close_handle<icv::icv_shift_state>(cd); }  \
  ICV_EXPORT std::size_t _icv_iconv(void* cd, char** inbuf, std::size_t* inleft,         \
                                    char** outbuf, std::size_t* outleft) {               \
    return icv::convert<Converter>(cd, inbuf, inleft, outbuf, outleft);                  \
  }

#endif
