// CRC-32 checked against zlib's independent implementation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "tessel/foundation/charstring.h"

namespace {

// Checks tessel::crc32 first on fixed vectors, then against zlib on generated data of several
// lengths. The hash and crc32 methods of string must give the same value as the free function.
TEST(Crc32, KnownVectors) {
  EXPECT_EQ(tessel::crc32("abc", 3), 0x352441C2u);
  EXPECT_EQ(tessel::crc32("", 0), 0u);
  EXPECT_EQ(tessel::crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(tessel::string("abc").crc32(), 0x352441C2u);
  EXPECT_EQ(tessel::string("abc").hash(), 0x352441C2u);
}

TEST(Crc32, AgreesWithZlibOnRandomBuffers) {
  // The fixed seed yields the same bytes on each run, so a mismatch can be reproduced.
  std::mt19937 gen(12345);
  for (unsigned len : {1u, 2u, 7u, 64u, 255u, 256u, 1000u, 65537u}) {
    std::vector<unsigned char> data(len);
    for (auto& b : data) b = static_cast<unsigned char>(gen());
    // A null buffer asks zlib for its initial value, which the next call continues from.
    uLong expected = ::crc32(0L, Z_NULL, 0);
    expected = ::crc32(expected, data.data(), len);
    EXPECT_EQ(tessel::crc32(data.data(), len), static_cast<std::uint32_t>(expected)) << len;
  }
}

}  // namespace
