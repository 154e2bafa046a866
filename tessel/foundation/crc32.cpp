// CRC-32 as used by zip and PNG: reflected polynomial 0xEDB88320, register
// started at all ones, result complemented.
#include <cstring>

#include "tessel/foundation/charstring.h"

namespace tessel {

namespace {

struct CrcTable {
  std::uint32_t entry[256]{};
  constexpr CrcTable() {
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entry[n] = c;
    }
  }
};

// Built at compile time, so it is ready before any static constructor runs.
constexpr CrcTable crcTable;

}  // namespace

std::uint32_t crc32(const void* data, unsigned len) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned i = 0; i < len; ++i) crc = crcTable.entry[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t string::crc32() const {
  return tessel::crc32(c_str(), length());
}

}  // namespace tessel
