// tesko's direct look-ups against a full scan of the sorted tables they are
// built from, over every key the module can ask.
#include <gtest/gtest.h>

#include <unordered_map>

#include "strmod/tesko_lookup.h"

namespace {

// Key -> value of the first entry with that key, by a scan of the whole table.
template <typename Key, typename Value>
std::unordered_map<std::uint32_t, std::uint32_t> scan(Key key, Value value) {
  std::unordered_map<std::uint32_t, std::uint32_t> m;
  for (std::size_t i = 0; i < korean_tables::kEntries; ++i)
    m.emplace(key(i), value(i));
  return m;
}

TEST(TeskoLookup, EucKrToUtf8OverEveryPair) {
  const auto table = scan([](std::size_t i) { return std::uint32_t(korean_tables::euc2utf_tbl[i].euc); },
                          [](std::size_t i) { return korean_tables::euc2utf_tbl[i].utf8; });
  int found = 0;
  for (unsigned key = 0; key <= 0xFFFF; ++key) {
    unsigned char bytes[4] = {static_cast<unsigned char>(key >> 8), static_cast<unsigned char>(key), 0, 0};
    const int n = tesko::k_wansung_2_utf8(bytes);
    const auto it = table.find(key);
    if (it == table.end()) {
      EXPECT_EQ(n, -1) << std::hex << key;
      continue;
    }
    ++found;
    std::uint32_t packed = 0;
    for (int i = 0; i < n; ++i) packed = packed << 8 | bytes[i];
    EXPECT_EQ(packed, it->second) << std::hex << key;
    EXPECT_EQ(n, it->second > 0xFFFF ? 3 : 2) << std::hex << key;
  }
  EXPECT_EQ(found, static_cast<int>(korean_tables::kEntries));
}

TEST(TeskoLookup, Utf8ToEucKrOverEverySequence) {
  const auto table = scan([](std::size_t i) { return korean_tables::utf2euc_tbl[i].utf8; },
                          [](std::size_t i) { return std::uint32_t(korean_tables::utf2euc_tbl[i].euc); });
  int found = 0;
  auto check = [&](const unsigned char* bytes, int n) {
    std::uint32_t packed = 0;
    for (int i = 0; i < n; ++i) packed = packed << 8 | bytes[i];
    unsigned char out[2] = {0, 0};
    const bool ok = tesko::k_utf8_2_wansung(bytes, n, out);
    const auto it = table.find(packed);
    ASSERT_EQ(ok, it != table.end()) << std::hex << packed;
    if (!ok) return;
    ++found;
    EXPECT_EQ(unsigned(out[0] << 8 | out[1]), it->second) << std::hex << packed;
  };
  // Every pair of bytes, and every three bytes with a three-byte lead.
  for (unsigned b0 = 0; b0 < 256; ++b0)
    for (unsigned b1 = 0; b1 < 256; ++b1) {
      const unsigned char two[2] = {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1)};
      check(two, 2);
      if (b0 < 0xE0 || b0 > 0xEF) continue;
      for (unsigned b2 = 0; b2 < 256; ++b2) {
        const unsigned char three[3] = {two[0], two[1], static_cast<unsigned char>(b2)};
        check(three, 3);
      }
    }
  EXPECT_EQ(found, static_cast<int>(korean_tables::kEntries));
}

}  // namespace
