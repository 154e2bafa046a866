// The standard collation methods over a collate record's weight arrays, in
// the dense process code. A string's sort key is its primary weights, then
// its secondary ranks, then its tertiary ranks (ct_wgts1 holds both:
// secondary << 16 | tertiary), then the codes themselves, each level ended
// by the separator 1. A character flagged in ct_wgts0 sorts as its
// substitution string ("Æ" as "ae").
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/locale/layer.h"

namespace {

constexpr uint32_t kSubstituted = 0x80000000u;
constexpr uint32_t kSeparator = 1;
constexpr uint32_t kBias = 2;                // every weight lies above the separator
constexpr uint32_t kUnknownPrimary = 0x7FFFFF00u;  // codes beyond the tables sort last

struct Element {
  uint32_t primary;
  uint32_t secondary;
  uint32_t tertiary;
};

const lc_charmap_methods *native_methods(const lc_coll *co) {
  return static_cast<const lc_charmap_methods *>(co->cmap->hdr.native_methods);
}

int32_t first_code(const lc_coll *co, const char *s) {
  wchar_t wc = 0;
  return native_methods(co)->mbtowc(co->cmap, &wc, s, std::strlen(s)) > 0 ? wc : -1;
}

// Substitutions are sorted by the code of their one-character source.
const lc_substr *find_substitution(const lc_coll *co, int32_t code) {
  lc_word lo = 0, hi = co->nsubs;
  while (lo < hi) {
    const lc_word mid = lo + (hi - lo) / 2;
    const int32_t c = first_code(co, co->substrs[mid].source);
    if (c == code) return &co->substrs[mid];
    if (c < code) lo = mid + 1;
    else hi = mid;
  }
  return nullptr;
}

void push_code(const lc_coll *co, int32_t c, std::vector<Element> &out, bool expand) {
  if (c < 0 || c > co->max_code0) {
    out.push_back({kUnknownPrimary, 0, 0});
    return;
  }
  const uint32_t w0 = co->colltbl[0][c];
  const uint32_t w1 = co->colltbl[1][c];
  if ((w0 & kSubstituted) != 0 && expand) {
    if (const lc_substr *sub = find_substitution(co, c)) {
      std::vector<wchar_t> repl(std::strlen(sub->replacement) + 1);
      const size_t n = native_methods(co)->mbstowcs(co->cmap, repl.data(), sub->replacement, repl.size());
      if (n != static_cast<size_t>(-1)) {
        for (size_t i = 0; i < n; ++i) push_code(co, repl[i], out, false);
        return;
      }
    }
  }
  out.push_back({w0 & ~kSubstituted, w1 >> 16, w1 & 0xFFFF});
}

std::vector<uint32_t> sort_key(const lc_coll *co, const wchar_t *s) {
  std::vector<Element> elements;
  size_t len = 0;
  for (; s[len] != 0; ++len) push_code(co, s[len], elements, true);
  std::vector<uint32_t> key;
  key.reserve(elements.size() * 3 + len + 3);
  for (const Element &e : elements)
    if (e.primary != 0) key.push_back(std::min(e.primary, kUnknownPrimary) + kBias);
  key.push_back(kSeparator);
  for (const Element &e : elements)
    if (e.primary != 0 && e.secondary != 0) key.push_back(e.secondary + kBias);
  key.push_back(kSeparator);
  for (const Element &e : elements)
    if (e.primary != 0 && e.tertiary != 0) key.push_back(e.tertiary + kBias);
  key.push_back(kSeparator);
  for (size_t i = 0; i < len; ++i) key.push_back(static_cast<uint32_t>(s[i]) + kBias);
  return key;
}

bool widen(const lc_coll *co, const char *s, std::vector<wchar_t> &out) {
  const lc_charmap_methods *m = native_methods(co);
  const size_t n = m->mbstowcs(co->cmap, nullptr, s, 0);
  if (n == static_cast<size_t>(-1)) return false;
  out.assign(n + 1, 0);
  return m->mbstowcs(co->cmap, out.data(), s, n + 1) == n;
}

int compare(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end())) return -1;
  return a == b ? 0 : 1;
}

// Three bytes a key value, base 255 with digits 1 to 255, so that strcmp
// on the bytes orders like the values and no byte is NUL.
constexpr size_t kBytesPerValue = 3;
void put_value(uint32_t v, char *out) {
  v = std::min<uint32_t>(v, 255u * 255u * 255u - 1);
  out[0] = static_cast<char>(v / (255 * 255) + 1);
  out[1] = static_cast<char>(v / 255 % 255 + 1);
  out[2] = static_cast<char>(v % 255 + 1);
}

}  // namespace

extern "C" int __wcscoll_std(const lc_coll *co, const wchar_t *a, const wchar_t *b) {
  return compare(sort_key(co, a), sort_key(co, b));
}

extern "C" size_t __wcsxfrm_std(const lc_coll *co, wchar_t *dst, const wchar_t *src, size_t n) {
  const std::vector<uint32_t> key = sort_key(co, src);
  if (dst != nullptr && key.size() < n) {
    for (size_t i = 0; i < key.size(); ++i) dst[i] = static_cast<wchar_t>(key[i]);
    dst[key.size()] = 0;
  }
  return key.size();
}

extern "C" int __strcoll_std(const lc_coll *co, const char *a, const char *b) {
  std::vector<wchar_t> wa, wb;
  if (!widen(co, a, wa) || !widen(co, b, wb)) {
    errno = EILSEQ;  // not text of this code set: byte order is all we have
    const int r = std::strcmp(a, b);
    return r < 0 ? -1 : r > 0;
  }
  return __wcscoll_std(co, wa.data(), wb.data());
}

extern "C" size_t __strxfrm_std(const lc_coll *co, char *dst, const char *src, size_t n) {
  std::vector<wchar_t> ws;
  if (!widen(co, src, ws)) {
    errno = EILSEQ;
    return static_cast<size_t>(-1);
  }
  const std::vector<uint32_t> key = sort_key(co, ws.data());
  const size_t len = key.size() * kBytesPerValue;
  if (dst != nullptr && len < n) {
    for (size_t i = 0; i < key.size(); ++i) put_value(key[i], dst + i * kBytesPerValue);
    dst[len] = 0;
  }
  return len;
}

extern "C" int __fnmatch_std(const lc_coll *, const char *, const char *, int) {
  errno = ENOSYS;
  return -1;
}
extern "C" int __regcomp_std(const lc_coll *, void *, const char *, int) {
  errno = ENOSYS;
  return -1;
}
extern "C" size_t __regerror_std(const lc_coll *, int, const void *, char *, size_t) {
  errno = ENOSYS;
  return 0;
}
extern "C" int __regexec_std(const lc_coll *, const void *, const char *, size_t, void *, int) {
  errno = ENOSYS;
  return -1;
}
extern "C" void __regfree_std(const lc_coll *, void *) {}
