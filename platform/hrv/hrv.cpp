// Stand-in for libhrv.so on the C library's EUC-TW and BIG5 converters.
#include "platform/hrv/hrv.h"

#include <iconv.h>

#include <cstring>

namespace {

// Length of the EUC-TW character at in (2 or 4 bytes), or 0.
size_t eucLength(const unsigned char* in) {
  // Bytes are tested from left to right and a failed test stops the reading, so a terminating zero
  // ends the check before anything behind it is read.
  if (in[0] >= 0xA1 && in[0] <= 0xFE && in[1] >= 0xA1 && in[1] <= 0xFE) return 2;
  // The second byte names the plane, 0xA1 to 0xB0 for planes 1 to 16.
  if (in[0] == 0x8E && in[1] >= 0xA1 && in[1] <= 0xB0 && in[2] >= 0xA1 && in[2] <= 0xFE &&
      in[3] >= 0xA1 && in[3] <= 0xFE) {
    return 4;
  }
  return 0;
}

// Converts one character; the number of bytes written, or 0.
size_t convert(const char* to, const unsigned char* in, size_t length, unsigned char* out,
               size_t room) {
  iconv_t cd = iconv_open(to, "EUC-TW");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char source[4];
  std::memcpy(source, in, length);
  char* ip = source;
  char* op = reinterpret_cast<char*>(out);
  size_t il = length, ol = room;
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // iconv counts ol down, so room - ol is the number of bytes written. Input left over counts as a
  // failure.
  return r == static_cast<size_t>(-1) || il != 0 ? 0 : room - ol;
}

int blank(unsigned char* out, unsigned char first, unsigned char second) {
  out[0] = first;
  out[1] = second;
  out[2] = 0;
  return -1;
}

}  // namespace

extern "C" int ceuctobig5(unsigned char* out, const unsigned char* in) {
  const size_t length = eucLength(in);
  unsigned char big5[4];
  // Only a result of exactly two bytes is taken as Big5.
  if (length == 0 || convert("BIG5", in, length, big5, sizeof big5) != 2) {
    return blank(out, 0xA1, 0x40);
  }
  out[0] = big5[0];
  out[1] = big5[1];
  out[2] = 0;
  return 0;
}

extern "C" int ceuctocns(unsigned char* out, const unsigned char* in) {
  const size_t length = eucLength(in);
  unsigned char ucs[8];
  // The conversion only tests whether the C library knows the character; its four bytes are not
  // used.
  if (length == 0 || convert("UCS-4LE", in, length, ucs, sizeof ucs) != 4) {
    return blank(out, 0x21, 0x21);
  }
  // Row and column are the last two bytes in both forms: C4 E3 gives 44 63.
  out[0] = in[length - 2] & 0x7F;
  out[1] = in[length - 1] & 0x7F;
  out[2] = 0;
  return 0;
}
