// Lookups in loaded translation tables and the byte-order conversion of a
// loaded table. A loaded table holds numbers in the processor's order.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tessel/foundation/check.h"
#include "tessel/xman/xlat.h"

namespace tessel {
namespace {

// Copying the bytes avoids both an alignment demand on p and a read through a pointer of another
// type.
std::uint16_t load16(const unsigned char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
std::uint32_t load32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void swap16(unsigned char* p) { std::swap(p[0], p[1]); }
void swap32(unsigned char* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// The binary search of types 2 and 3: the index of the key equal to the
// code, or -1.
template <class KeyAt>
long findKey(std::uint32_t n, unsigned int code, KeyAt keyAt) {
  // The keys must ascend as unsigned numbers.
  if (n == 0) return -1;
  long lo = 0;
  long hi = long(n) - 1;
  while (lo <= hi) {
    const long mid = (lo + hi) / 2;
    const std::uint32_t key = keyAt(mid);
    // Both tests run on purpose. On a match hi becomes mid - 1 and lo becomes mid + 1, which ends
    // the loop with a gap of two; an else here would lose that sign of success.
    if (code <= key) hi = mid - 1;
    if (code >= key) lo = mid + 1;
  }
  // After a match lo - 1 is mid and exceeds hi; after a miss lo is hi + 1 and the test fails. With
  // keys 0x20 and 0x41 and code 0x41, mid 0 sets lo to 1, mid 1 sets lo to 2 and hi to 0, and the
  // result is 1.
  return lo - 1 > hi ? lo - 1 : -1;
}

}  // namespace

int isCPUBigEndian() {
  const std::uint16_t probe = 0x1234;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 0x12 ? 1 : 0;
}

// The offset of 4 skips the type and the reserved word.
int xlat0(const unsigned char* table, unsigned int code) { return table[4 + (code & 0xFF)]; }

int xlat1(const unsigned char* table, unsigned int code) {
  return load16(table + 4 + 2 * (code & 0xFFFF));
}

int xlat2(const unsigned char* table, unsigned int code) {
  const std::uint32_t n = load32(table + 4);
  const unsigned char* keys = table + 8;
  const long i = findKey(n, code, [keys](long k) { return load32(keys + 4 * k); });
  // The values start behind all n keys. With n = 3 they begin at byte 20 of the table, and index 2
  // reads bytes 24 and 25. A stored value is at most 0xFFFF, so -1 cannot be mistaken for one.
  return i < 0 ? -1 : load16(keys + 4 * std::size_t(n) + 2 * i);
}

int xlat3(const unsigned char* table, unsigned int code) {
  const std::uint32_t n = load32(table + 4);
  const unsigned char* keys = table + 8;
  // The key is widened to 32 bits and the code is not masked, so 0x10041 does not match key 0x41.
  const long i = findKey(n, code, [keys](long k) { return load16(keys + 2 * k); });
  return i < 0 ? -1 : load16(keys + 2 * std::size_t(n) + 2 * i);
}

int xlat4(const unsigned char* table, unsigned int code) {
  return load16(table + 4 + 2 * (code & 0xFF));
}

int xlat(const unsigned char* table, unsigned int code) {
  switch (load16(table)) {
    case 0: return xlat0(table, code);
    case 1: return xlat1(table, code);
    case 2: return xlat2(table, code);
    case 3: return xlat3(table, code);
    case 4: return xlat4(table, code);
    default: checkFailed("!\"corrupted translation table\"", __FILE__, __LINE__);
  }
}

void ConvertTableByteOrder(unsigned char* table) {
  // The type has to be swapped before it can choose a case, so the table must come in the foreign
  // order. On a native table type 2 would turn into 0x200 and match no case.
  swap16(table);
  const unsigned type = load16(table);
  auto swapRun16 = [](unsigned char* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) swap16(p + 2 * i);
  };
  switch (type) {
    case 1:
      swapRun16(table + 4, 65536);
      break;
    case 2: {
      // The count is needed in the processor's order before it can bound the loops below.
      swap32(table + 4);
      const std::uint32_t n = load32(table + 4);
      for (std::uint32_t i = 0; i < n; ++i) swap32(table + 8 + 4 * std::size_t(i));
      swapRun16(table + 8 + 4 * std::size_t(n), n);
      break;
    }
    case 3: {
      swap32(table + 4);
      const std::uint32_t n = load32(table + 4);
      // Keys and values are both 16 bits wide and adjacent, so one run of 2n numbers covers them.
      swapRun16(table + 8, 2 * std::size_t(n));
      break;
    }
    case 4:
      swapRun16(table + 4, 256);
      break;
    // Type 0 ends up here too: its entries are single bytes and have no order to change.
    default:
      break;
  }
}

}  // namespace tessel
