// The four exports of bresk: open and close (which map and unmap the Thai
// word dictionary) and the boundary scans over TIS-620 and wide text.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "kit/root.h"
#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"

#define KIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Byte = unsigned char;
constexpr size_t kHandleSize = 4;

void *const kFailedOpen = reinterpret_cast<void *>(-1);

bool line_end(Byte b) { return b == '\n' || b == '\r'; }

// One scan over [0, len) from pos in one direction.
class Scan {
 public:
  Scan(const Byte *text, size_t len, size_t pos, bool forward, uint32_t flags, int mode)
      : text_(text), len_(static_cast<long>(len)), pos_(static_cast<long>(pos)), forward_(forward),
        flags_(flags), run_end_(mode == BRESK_RUN_END),
        start_(forward ? static_cast<long>(len) : -1), result_(start_) {}

  long run() {
    const long step = forward_ ? 1 : -1;
    // Backward from the end of the text starts at its last byte.
    const long first = forward_ ? pos_ : std::min(pos_, len_ - 1);
    for (long p = first; p >= 0 && p < len_; p += step) {
      examine(p, step);
      if (result_ != start_) return result_;
      if (will_fail_) {
        errno = EINVAL;
        return -1;
      }
    }
    return forward_ ? len_ : 0;
  }

 private:
  bool wants(uint32_t kind) const { return (flags_ & kind) != 0; }
  bool scanned(long q) const { return q >= 0 && q < len_; }
  // The position q is the last one this scan would look at.
  bool last_to_scan(long q) const { return forward_ ? q == len_ - 1 : q == 0; }
  // The next position exists and is not the last one to scan.
  bool inner(long q) const { return scanned(q) && !last_to_scan(q); }

  // A hit at p; backward, the boundary lies after the byte.
  void hit(long p) { keep(forward_ ? p : p + 1); }
  void keep(long offset) {
    if (forward_ ? offset < result_ : offset > result_) result_ = offset;
  }

  void examine(long p, long step) {
    const Byte b = text_[p];
    const long next = p + step;
    if (wants(BRESK_WORD) && !word_done_) word(p);
    if (wants(BRESK_LINE)) {
      if (!run_end_ ? line_end(b) && inner(next) && line_end(text_[next]) : !line_end(b)) hit(p);
    }
    if (wants(BRESK_SENTENCE) && ((b == '.' || b == ':') != run_end_)) hit(p);
    if (wants(BRESK_LINE_END) && line_end(b) != run_end_) hit(p);
    if (wants(BRESK_SOFT_HYPHEN) && !run_end_ && b == 0xAD && inner(next) && line_end(text_[next])) hit(next);
    if (wants(BRESK_CELL)) cell(p, step);
    // The class test, for every call.
    if ((_ThaiEnc[b] & flags_) == 0) {
      if (run_end_ &&
          (!wants(BRESK_LINE) || !(last_to_scan(next) || (scanned(next) && line_end(b) && line_end(text_[next])))))
        hit(p);
    } else if (!run_end_) {
      hit(p);
    }
  }

  // The word breaker is asked once a call; its boundary is a position.
  void word(long p) {
    word_done_ = true;
    const Byte *found = WB(text_, text_ + len_ - 1, text_ + pos_, forward_ ? 1 : -1);
    const long at = found == nullptr ? -1 : static_cast<long>(found - text_);
    if (found == nullptr || at < 0 || at > len_) {
      if (run_end_) keep(pos_);
      else errno = EILSEQ;
      return;
    }
    if (!run_end_) keep(at);
    else if (at == p) keep(pos_);
    else will_fail_ = true;
  }

  // Walks neighbour pairs from p until one is (mode 0) or is not (mode 1)
  // a display-cell boundary.
  void cell(long p, long step) {
    for (long q = p; scanned(q + step); q += step) {
      const long a = forward_ ? q : q + step, z = forward_ ? q + step : q;
      const int kind = IsDisplayTypeChr(text_[a], text_[z]);
      if (kind == (run_end_ ? 1 : 2)) {
        hit(q + step);
        return;
      }
    }
    will_fail_ = true;
  }

  const Byte *text_;
  long len_, pos_;
  bool forward_;
  uint32_t flags_;
  bool run_end_;
  long start_, result_;
  bool word_done_ = false;
  bool will_fail_ = false;
};

}  // namespace

KIT_EXPORT void *__m_scanfor_open(const void *arg) {
  if (arg == nullptr) {
    errno = EINVAL;
    return kFailedOpen;
  }
  void *handle = std::malloc(kHandleSize);
  if (handle == nullptr) {
    errno = EINVAL;
    return kFailedOpen;
  }
  std::memcpy(handle, arg, kHandleSize);
  if (!kit::bresk::Dictionary::acquire(kit::rooted("/usr/lib/locale/th_TH/LC_CTYPE/thaidic.dat"))) {
    std::free(handle);
    errno = EINVAL;
    return kFailedOpen;
  }
  return handle;
}

KIT_EXPORT int __m_scanfor_close(void *handle) {
  if (handle == nullptr || handle == kFailedOpen) {
    errno = EBADF;  // and the mapping of the other handles stays
    return -1;
  }
  std::free(handle);
  kit::bresk::Dictionary::release();
  return 0;
}

KIT_EXPORT long __m_strscanfor(void *, const char *text, size_t len, size_t pos, int dir, uint32_t flags, int mode) {
  if (text == nullptr || pos > len || len == 0 || len > static_cast<size_t>(LONG_MAX)) {
    errno = EINVAL;
    return -1;
  }
  const auto *bytes = reinterpret_cast<const Byte *>(text);
  if (flags & BRESK_SPACE) {  // white space alone: the byte at pos itself
    return pos < len && std::isspace(bytes[pos]) ? static_cast<long>(pos) : -1;
  }
  return Scan(bytes, len, pos, dir == BRESK_FORWARD, flags, mode).run();
}

KIT_EXPORT long __m_wcsscanfor(void *handle, const wchar_t *wtext, size_t len, size_t pos, int dir, uint32_t flags,
                               int mode) {
  if (wtext == nullptr || pos > len || len == 0) {
    errno = EINVAL;
    return -1;
  }
  std::unique_ptr<char, decltype(&std::free)> buf(static_cast<char *>(std::malloc(len)), &std::free);
  if (!buf) {
    errno = ENOMEM;
    return -1;
  }
  const size_t written = std::wcstombs(buf.get(), wtext, len);
  if (written == static_cast<size_t>(-1) || written == 0 || pos > written) {
    errno = EINVAL;
    return -1;
  }
  // Only what wcstombs wrote is scanned.
  return __m_strscanfor(handle, buf.get(), written, pos, dir, flags, mode);
}
