// Every generated translation table against glibc's iconv(3), asked here
// one code at a time: each byte sequence of the code set that decodes to one
// BMP character is in the table with that character and nothing else is; each
// BMP character the code set encodes is in the reverse table with its code as
// the table stores it. And each table survives a write-then-read in the other
// byte order.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "kit/scratch_dir.h"
#include "tessel/xman/xlat.h"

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

// How a table keys its codes: the bytes as one number (one or two bytes, and
// EUC-TW's four-byte 8E A1..AF forms), or the two bytes of the EUC form with
// bit 7 cleared (GB 2312 in seven bits, CNS 11643 plane 1).
enum class Codes { kBytes, kEucTwBytes, kSevenBit, kCnsPlane1 };

struct CodeSet {
  int id;
  const char* charset;  // glibc's name
  Codes codes;
};

constexpr CodeSet kCodeSets[] = {
    {kEncShiftJIS, "SHIFT_JIS", Codes::kBytes}, {kEncBig5, "BIG5", Codes::kBytes},
    {kEncPRC, "EUC-CN", Codes::kBytes},         {kEncWansung, "EUC-KR", Codes::kBytes},
    {kEncJohab, "JOHAB", Codes::kBytes},        {kEncCNS, "EUC-TW", Codes::kEucTwBytes},
    {kEnc7bitPRC, "EUC-CN", Codes::kSevenBit},  {kEncCNSPlane1, "EUC-TW", Codes::kCnsPlane1},
    {kEncGBK, "GBK", Codes::kBytes},
};

// The whole conversion of one input, or false.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  bool operator()(const std::string& in, std::string* out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[32];
    char* ip = const_cast<char*>(in.data());
    char* op = buffer;
    size_t il = in.size(), ol = sizeof buffer;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
    out->assign(buffer, op);
    return true;
  }

 private:
  iconv_t cd_;
};

std::uint32_t number(const std::string& bytes) {
  std::uint32_t n = 0;
  for (char c : bytes) n = n << 8 | std::uint8_t(c);
  return n;
}

std::string bytes(std::uint32_t n, int count) {
  std::string s;
  while (count-- > 0) s.push_back(static_cast<char>(n >> (8 * count)));
  return s;
}

// Every table key of the code set with the bytes iconv decodes for it.
std::vector<std::pair<std::uint32_t, std::string>> keys(Codes codes) {
  std::vector<std::pair<std::uint32_t, std::string>> out;
  if (codes == Codes::kSevenBit || codes == Codes::kCnsPlane1) {
    for (std::uint32_t lead = 0x21; lead <= 0x7E; ++lead)
      for (std::uint32_t k = lead << 8 | 0x21; (k & 0xFF) <= 0x7E; ++k)
        out.push_back({k, bytes(k | 0x8080, 2)});
    return out;
  }
  for (std::uint32_t k = 0; k < 0x100; ++k) out.push_back({k, bytes(k, 1)});
  for (std::uint32_t k = 0x8000; k < 0x10000; ++k) out.push_back({k, bytes(k, 2)});
  if (codes == Codes::kEucTwBytes)
    for (std::uint32_t plane = 0xA1; plane <= 0xAF; ++plane)
      for (std::uint32_t lead = 0xA1; lead <= 0xFE; ++lead)
        for (std::uint32_t trail = 0xA1; trail <= 0xFE; ++trail) {
          const std::uint32_t k = 0x8E000000u | plane << 16 | lead << 8 | trail;
          out.push_back({k, bytes(k, 4)});
        }
  return out;
}

// The key a table stores for what iconv encoded, or -1 where no key fits
// (longer than 16 bits, another CNS plane, a single byte in a 7-bit set).
long stored(Codes codes, const std::string& code) {
  switch (codes) {
    case Codes::kBytes:
    case Codes::kEucTwBytes:
      return code.size() <= 2 ? long(number(code)) : -1;
    case Codes::kSevenBit:
      return code.size() == 2 ? long(number(code) & 0x7F7F) : -1;
    case Codes::kCnsPlane1:
      if (code.size() == 4 && number(code) >> 16 == 0x8EA1) return long(number(code) & 0x7F7F);
      return code.size() == 2 ? long(number(code) & 0x7F7F) : -1;
  }
  return -1;
}

void expectEntry(const Table& table, unsigned key, int want, int* wrong, const CodeSet& set,
                 const char* direction) {
  const int got = xlat(table.data, key);
  if (got != want && ++*wrong <= 5)
    ADD_FAILURE() << set.charset << " " << direction << std::hex << ": key " << key << " gives " << got
                  << ", iconv " << want;
}

TEST(XlatIconvTest, EveryGeneratedTableAgreesWithIconv) {
  XlatManager manager(tableDir());
  for (const CodeSet& set : kCodeSets) {
    Iconv decode("UTF-32BE", set.charset), encode(set.charset, "UTF-32BE");
    ASSERT_TRUE(decode.ok() && encode.ok()) << set.charset;
    Table to(manager.loadTable(set.id, kEncUnicode));
    ASSERT_NE(to.data, nullptr) << set.charset;
    std::uint32_t held = 0;
    int wrong = 0;
    std::string out;
    for (const auto& [key, in] : keys(set.codes)) {
      const bool one = decode(in, &out) && out.size() == 4 && number(out) <= 0xFFFF;
      held += one;
      expectEntry(to, key, one ? int(number(out)) : -1, &wrong, set, "to Unicode");
    }
    EXPECT_EQ(to.count(), held) << set.charset;
    Table from(manager.loadTable(kEncUnicode, set.id));
    ASSERT_NE(from.data, nullptr) << set.charset;
    held = 0;
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
      if (u >= 0xD800 && u <= 0xDFFF) continue;
      const long key = encode(bytes(u, 4), &out) && !out.empty() ? stored(set.codes, out) : -1;
      held += key >= 0;
      expectEntry(from, u, int(key), &wrong, set, "from Unicode");
    }
    EXPECT_EQ(from.count(), held) << set.charset;
    EXPECT_EQ(wrong, 0) << set.charset;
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
  const kit::ScratchDir scratch("xlat-foreign");
  const std::string path = scratch.file("table");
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
}

}  // namespace
