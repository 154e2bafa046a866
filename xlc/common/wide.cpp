// Single-character wide conversions over mbrtowc and wcrtomb.
#include "xlc/common/wide.h"

namespace xlc {

int encode_wide(const wchar_t* p, int left, char out[MB_LEN_MAX], int* used) {
  std::mbstate_t state{};
  std::size_t n = std::wcrtomb(out, p[0], &state);
  if (n == static_cast<std::size_t>(-1)) return -1;
  *used = 1;
  if (n > 0) return static_cast<int>(n);

  // Nothing written yet: the encoder holds p[0] back to see whether p[1]
  // combines with it into one character.
  if (left >= 2) {
    std::mbstate_t ahead = state;
    const std::size_t m = std::wcrtomb(out, p[1], &ahead);
    if (m != static_cast<std::size_t>(-1) && m > 0 && std::mbsinit(&ahead)) {
      // One character for both only when p[1] added no bytes of its own;
      // probe by flushing p[0] alone and comparing the lengths.
      char alone[MB_LEN_MAX];
      std::mbstate_t flush = state;
      const std::size_t k = std::wcrtomb(alone, L'\0', &flush);
      if (k != static_cast<std::size_t>(-1) && k - 1 == m) {
        bool same = true;
        for (std::size_t i = 0; i < m; ++i) same = same && alone[i] == out[i];
        if (!same) {
          *used = 2;
          return static_cast<int>(m);
        }
      }
    }
  }
  // Flush p[0] on its own; the trailing NUL of the flush is not kept.
  n = std::wcrtomb(out, L'\0', &state);
  if (n == static_cast<std::size_t>(-1) || n < 2) return -1;
  return static_cast<int>(n - 1);
}

int decode_multibyte(const unsigned char* bytes, int n, wchar_t out[kMaxWidePerChar]) {
  std::mbstate_t state{};
  const char* p = reinterpret_cast<const char*>(bytes);
  int written = 0;
  int pos = 0;
  while (pos < n && written < kMaxWidePerChar) {
    wchar_t wc = 0;
    const std::size_t r = std::mbrtowc(&wc, p + pos, static_cast<std::size_t>(n - pos), &state);
    if (r == static_cast<std::size_t>(-1) || r == static_cast<std::size_t>(-2)) return -1;
    out[written++] = wc;
    if (r == static_cast<std::size_t>(-3)) continue;  // a held-back second character
    pos += r == 0 ? 1 : static_cast<int>(r);
  }
  // A character that decodes to two wide characters hands the second one
  // over on the next call, consuming no input: C11 says it returns -3,
  // glibc returns 0 with the character.
  while (!std::mbsinit(&state) && written < kMaxWidePerChar) {
    wchar_t wc = 0;
    const std::size_t r = std::mbrtowc(&wc, "", 1, &state);
    if ((r != static_cast<std::size_t>(-3) && r != 0) || wc == L'\0') break;
    out[written++] = wc;
  }
  return pos == n ? written : -1;
}

}  // namespace xlc
