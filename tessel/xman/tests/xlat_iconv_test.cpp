// Every generated translation table against glibc's iconv(3): each code
// the code set decodes gives its character, nothing else is in the table,
// and each table survives a write-then-read in the other byte order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "tessel/xman/xlat.h"
#include "tools/xlt/codesets.h"

using namespace tessel;

namespace {

const char* tableDir() {
  const char* dir = std::getenv("XLT_TABLE_DIR");
  return dir != nullptr ? dir : KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables";
}

struct Table {
  explicit Table(unsigned char* t) : data(t) {}
  ~Table() {
    if (data) XlatManager::releaseTable(data);
  }
  std::uint32_t count() const {
    std::uint32_t n;
    std::memcpy(&n, data + 4, 4);
    return n;
  }
  unsigned char* data;
};

void expectAgrees(const Table& table, const std::vector<xlt::Pair>& pairs, bool byUnicode,
                  const char* what) {
  ASSERT_EQ(table.count(), pairs.size()) << what;
  int wrong = 0;
  for (const xlt::Pair& p : pairs) {
    const unsigned key = byUnicode ? p.unicode : p.code;
    const int expected = static_cast<int>(byUnicode ? p.code : p.unicode);
    if (xlat(table.data, key) != expected && ++wrong < 5)
      ADD_FAILURE() << what << std::hex << " code " << key << " gives " << xlat(table.data, key)
                    << ", iconv " << expected;
  }
  EXPECT_EQ(wrong, 0) << what;
}

TEST(XlatIconvTest, EveryGeneratedTableAgreesWithIconv) {
  XlatManager manager(tableDir());
  for (const xlt::CodeSet& set : xlt::codeSets()) {
    int skipped = 0;
    Table to(manager.loadTable(set.id, kEncUnicode));
    ASSERT_NE(to.data, nullptr) << set.file;
    expectAgrees(to, xlt::decodeAll(set, &skipped), false, set.file);
    Table from(manager.loadTable(kEncUnicode, set.id));
    ASSERT_NE(from.data, nullptr) << set.file;
    expectAgrees(from, xlt::encodeAll(set, &skipped), true, set.file);
    const XlatDescRecord* record = manager.findTable(set.id, kEncUnicode);
    EXPECT_NE(std::string(XlatManager::GetDefaultString(record, 3).c_str()).find("glibc iconv"),
              std::string::npos);
  }
  Table latin1(manager.loadTable(kEncUnicode, kEncUnicode));
  ASSERT_NE(latin1.data, nullptr);
  for (unsigned c = 0; c < 256; ++c) EXPECT_EQ(xlat(latin1.data, c), static_cast<int>(c));
}

// The table section of a loaded table in the opposite byte order, made
// field by field from what the type says the numbers are.
std::string foreignSection(const unsigned char* table, std::uint64_t size) {
  std::string out(reinterpret_cast<const char*>(table), size);
  auto swap = [&out](std::size_t at, int width) {
    for (int i = 0; i < width / 2; ++i) std::swap(out[at + i], out[at + width - 1 - i]);
  };
  std::uint16_t type;
  std::memcpy(&type, table, 2);
  swap(0, 2);
  if (type == 2 || type == 3) {
    std::uint32_t n;
    std::memcpy(&n, table + 4, 4);
    swap(4, 4);
    const int keyWidth = type == 2 ? 4 : 2;
    for (std::uint32_t i = 0; i < n; ++i) swap(8 + std::size_t(keyWidth) * i, keyWidth);
    for (std::uint32_t i = 0; i < n; ++i) swap(8 + std::size_t(keyWidth) * n + 2 * i, 2);
  } else if (type == 1 || type == 4) {
    for (std::size_t at = 4; at < size; at += 2) swap(at, 2);
  }
  return out;
}

void putNumber(std::string& out, unsigned v, bool big) {
  out.push_back(static_cast<char>(big ? v >> 8 : v & 0xFF));
  out.push_back(static_cast<char>(big ? v & 0xFF : v >> 8));
}

TEST(XlatIconvTest, TablesReadBackFromTheOtherByteOrder) {
  XlatManager manager(tableDir());
  ASSERT_GT(manager.countTables(), 0);
  const bool big = !isCPUBigEndian();
  const std::string path = std::string("/tmp/xlat_foreign_") + std::to_string(getpid());
  for (int i = 0; i < manager.countTables(); ++i) {
    const XlatDescRecord* record = manager.getXlatDescArray()[i];
    Table native(XlatManager::loadTable(record));
    ASSERT_NE(native.data, nullptr);
    const std::uint64_t size = XlatTableSize(record->tableType, std::uint32_t(record->tableEntries));
    std::string bytes = "xlt!";
    putNumber(bytes, 0xAADD, big);
    for (unsigned v : {unsigned(record->from), unsigned(record->to), 0u, 8u, 0u, 8u}) putNumber(bytes, v, big);
    bytes += foreignSection(native.data, size);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::unique_ptr<XlatDescRecord> foreign(ReadXlatDescRecord(filename(path.c_str())));
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(foreign->fileBigEndian, big ? 1 : 0);
    EXPECT_EQ(foreign->tableEntries, record->tableEntries);
    Table back(XlatManager::loadTable(foreign.get()));
    ASSERT_NE(back.data, nullptr);
    EXPECT_EQ(std::memcmp(back.data, native.data, size), 0) << record->tableFile.full().c_str();
  }
  std::remove(path.c_str());
}

}  // namespace
