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

// Where a step writes the bytes its character turns into (shift byte
// included): straight into the caller's buffer while it has room for the
// longest character, else into a scratch buffer the frame copies from once
// it knows the bytes fit.
class CharOut {
 public:
  static constexpr std::size_t kMaxBytes = 8;

  explicit CharOut(std::uint8_t* to) : start_(to), at_(to) {}
  void put(unsigned b) { *at_++ = static_cast<std::uint8_t>(b); }
  void put16(unsigned code) {
    at_[0] = static_cast<std::uint8_t>(code >> 8);
    at_[1] = static_cast<std::uint8_t>(code & 0xFF);
    at_ += 2;
  }
  std::size_t size() const { return static_cast<std::size_t>(at_ - start_); }

 private:
  std::uint8_t* start_;
  std::uint8_t* at_;
};

// What a step made of the character at the front of the input; its bytes
// went to the CharOut it was given. A step that fails has written nothing.
struct Step {
  int error = 0;          // 0, EINVAL or EILSEQ
  std::size_t used = 0;   // input bytes of the character
  int mode = kSingleByte; // shift state after the character

  static Step fail(int err) {
    Step s;
    s.error = err;
    return s;
  }
  static Step took(std::size_t used, int mode) {
    Step s;
    s.used = used;
    s.mode = mode;
    return s;
  }
};

inline constexpr bool in_range(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// Converter: struct with
//   static Step step(const std::uint8_t* in, std::size_t left, int mode, CharOut& out);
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
  int mode = st->mode;

  int error = 0;
  std::uint8_t scratch[CharOut::kMaxBytes];
  while (inLeft > 0) {
    const bool roomy = outLeft >= CharOut::kMaxBytes;
    CharOut chars(roomy ? out : scratch);
    const Step s = Converter::step(in, inLeft, mode, chars);
    if (s.error) {
      error = s.error;
      break;
    }
    const std::size_t written = chars.size();
    if (!roomy) {
      if (written > outLeft) {
        error = E2BIG;
        break;
      }
      if (written) std::memcpy(out, scratch, written);
    }
    out += written;
    outLeft -= written;
    in += s.used;
    inLeft -= s.used;
    mode = s.mode;
  }
  st->mode = mode;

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
