// EUC-KR <-> UTF-8 string conversion over the generated sorted tables, and
// the hexadecimal-digit decoder of hex input.
#include "mrv/ko/codeconv.h"

#include <algorithm>
#include <cstring>

#include "mrv/ko/euckr_tables.h"

namespace mrv_ko {

// Two binary searches, over tables sorted by opposite keys, carry the string conversions.
// lower_bound gives the first entry not below the key, so equality is checked before it is used,
// and a miss becomes 0. Both string converters treat that 0 as failure and terminate the output
// after each character, so a failed call returns 0 but leaves the converted prefix in place. Empty
// input also returns 0. The hexadecimal decoder uses no table and does not check that its bytes
// form UTF-8.
uint32_t euc2utf(uint16_t code) {
  const EucUtf* end = euc2utf_tbl + kEucEntries;
  const EucUtf* it = std::lower_bound(euc2utf_tbl, end, code,
                                      [](const EucUtf& e, uint16_t c) { return e.euc < c; });
  return it != end && it->euc == code ? it->utf : 0;
}

uint16_t utf2euc(uint32_t word) {
  const UtfEuc* end = utf2euc_tbl + kUtfEntries;
  const UtfEuc* it = std::lower_bound(utf2euc_tbl, end, word,
                                      [](const UtfEuc& e, uint32_t w) { return e.utf < w; });
  return it != end && it->utf == word ? it->euc : 0;
}

size_t unpack_utf8(uint32_t word, char* out) {
  // The highest non-zero byte sets the length: 0xEAB080 gives the three bytes EA B0 80.
  size_t n = word > 0xFFFF ? 3 : word > 0xFF ? 2 : 1;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(word >> (8 * (n - 1 - i)));
  return n;
}

int eucs2utfs(char* out, size_t cap, const char* in) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
  size_t used = 0;
  int count = 0;
  if (cap == 0) return 0;
  out[0] = '\0';
  while (*p) {
    if (!p[1]) return 0;  // a lone last byte
    uint32_t word = euc2utf(static_cast<uint16_t>(p[0] << 8 | p[1]));
    if (!word) return 0;
    char bytes[3];
    size_t n = unpack_utf8(word, bytes);
    // Equality fails too, which keeps a byte for the terminator: three bytes need cap 4. It also
    // keeps used below cap, so the subtraction cannot wrap.
    if (n >= cap - used) return 0;
    std::memcpy(out + used, bytes, n);
    used += n;
    out[used] = '\0';
    p += 2;
    ++count;
  }
  return count;
}

int utfs2eucs(char* out, size_t cap, const char* in) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
  size_t used = 0;
  int count = 0;
  if (cap == 0) return 0;
  out[0] = '\0';
  while (*p) {
    // Continuation bytes and four-byte leads get length 0 and end the conversion.
    size_t n = *p < 0x80 ? 1 : (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0) return 0;
    uint32_t word = 0;
    for (size_t i = 0; i < n; ++i) {
      // The terminator fails this test as well, so a truncated character never leads to reading
      // past the end.
      if (i > 0 && (p[i] & 0xC0) != 0x80) return 0;  // incomplete character
      word = word << 8 | p[i];
    }
    uint16_t code = utf2euc(word);
    if (!code || cap - used < 3) return 0;
    out[used++] = static_cast<char>(code >> 8);
    out[used++] = static_cast<char>(code & 0xFF);
    out[used] = '\0';
    p += n;
    ++count;
  }
  return count;
}

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

int hex2utf(char* out, size_t cap, const char* digits) {
  size_t len = std::strlen(digits);
  size_t bytes = (len + 1) / 2;
  if (cap == 0 || bytes >= cap) return -1;
  size_t at = 0, i = 0;
  // "ABC" becomes 0A BC; the remaining digits then pair up evenly.
  if (len % 2) {
    int v = hex_value(digits[0]);
    if (v < 0) return -1;
    out[at++] = static_cast<char>(v);
    i = 1;
  }
  for (; i < len; i += 2) {
    int hi = hex_value(digits[i]), lo = hex_value(digits[i + 1]);
    if (hi < 0 || lo < 0) return -1;
    out[at++] = static_cast<char>(hi << 4 | lo);
  }
  // Reached only on success. Input "00" puts a zero byte inside the output, so the returned count
  // gives the true length.
  out[at] = '\0';
  return static_cast<int>(at);
}

}  // namespace mrv_ko
