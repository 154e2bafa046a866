// Test harness over the module loader: whole conversions, conversions fed
// in chunks of chosen sizes, and glibc's iconv as a peer.
#ifndef ICONV_TESTS_ICV_HARNESS_H
#define ICONV_TESTS_ICV_HARNESS_H

#include <iconv.h>

#include <cerrno>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/iconv/icv_loader.h"

namespace icvtest {

inline std::string stage_module_dir() { return std::string(KIT_STAGE_DIR) + "/usr/lib/iconv"; }

inline std::unique_ptr<icvload::Converter> open(const std::string& from, const std::string& to) {
  std::string error;
  auto c = icvload::Converter::open(from, to, error, stage_module_dir());
  if (!c) throw std::runtime_error(error);
  return c;
}

// One call: the output it wrote, its errno (0 on success) and how much input
// it used.
struct Call {
  std::string out;
  int error = 0;
  std::size_t used = 0;
  std::size_t rc = 0;
};

inline Call call(icvload::Converter& c, const std::string& input, std::size_t outRoom = 4096) {
  Call r;
  std::string buf(outRoom, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* out = buf.data();
  std::size_t outLeft = buf.size();
  errno = 0;
  r.rc = c.convert(&in, &inLeft, &out, &outLeft);
  if (r.rc == static_cast<std::size_t>(-1)) r.error = errno;
  r.out.assign(buf.data(), static_cast<std::size_t>(out - buf.data()));
  r.used = input.size() - inLeft;
  return r;
}

inline std::string reset(icvload::Converter& c, std::size_t outRoom = 16) {
  std::string buf(outRoom, '\0');
  char* out = buf.data();
  std::size_t outLeft = buf.size();
  c.reset(&out, &outLeft);
  return std::string(buf.data(), static_cast<std::size_t>(out - buf.data()));
}

// The whole conversion of input in one call plus the closing reset; error is
// the errno of the first failure.
struct Whole {
  std::string out;
  int error = 0;
};
inline Whole whole(const std::string& from, const std::string& to, const std::string& input) {
  auto c = open(from, to);
  Call r = call(*c, input, input.size() * 4 + 16);
  Whole w{r.out, r.error};
  if (!r.error) w.out += reset(*c);
  return w;
}

// The conversion fed in input chunks of inChunk bytes into output chunks of
// outChunk bytes, resuming after EINVAL and E2BIG the way iconv(1) does.
inline Whole chunked(const std::string& from, const std::string& to, const std::string& input,
                     std::size_t inChunk, std::size_t outChunk) {
  auto c = open(from, to);
  Whole w;
  std::size_t pos = 0, extra = 0;
  int stalls = 0;
  while (pos < input.size()) {
    const std::size_t end = pos + std::min(input.size() - pos, inChunk + extra);
    Call r = call(*c, input.substr(pos, end - pos), outChunk);
    w.out += r.out;
    const std::size_t next = pos + r.used;
    if (r.error == EINVAL && end < input.size()) {
      extra = end - next;
    } else if (r.error == E2BIG) {
      extra = 0;
      if (r.used == 0 && r.out.empty() && ++stalls > 2) {
        w.error = E2BIG;
        return w;
      }
    } else if (r.error) {
      w.error = r.error;
      return w;
    } else {
      extra = 0;
    }
    pos = next;
  }
  for (;;) {
    std::string buf(outChunk, '\0');
    char* out = buf.data();
    std::size_t outLeft = buf.size();
    const std::size_t rc = c->reset(&out, &outLeft);
    w.out.append(buf.data(), static_cast<std::size_t>(out - buf.data()));
    if (rc != static_cast<std::size_t>(-1)) break;
  }
  return w;
}

// glibc's iconv as the peer: the conversion of input, or nullopt-like empty
// flag when glibc refuses it.
struct Peer {
  bool ok = false;
  std::string out;
};
inline Peer glibc(const char* to, const char* from, const std::string& input) {
  Peer p;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return p;
  std::string buf(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* out = buf.data();
  std::size_t outLeft = buf.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
  if (rc == 0 && inLeft == 0 && iconv(cd, nullptr, nullptr, &out, &outLeft) == 0) {
    p.ok = true;
    p.out.assign(buf.data(), static_cast<std::size_t>(out - buf.data()));
  }
  iconv_close(cd);
  return p;
}

inline std::string hex(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string h;
  for (unsigned char ch : s) {
    if (!h.empty()) h += ' ';
    h += digits[ch >> 4];
    h += digits[ch & 15];
  }
  return h;
}

// A byte string written as a list of byte values.
inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

}  // namespace icvtest

#endif
