// Reading translation-table files ("xlt!" format, either byte order): the
// descriptor of a file and the table section loaded into memory.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tessel/xman/xlat.h"

namespace tessel {
namespace {

constexpr unsigned kMinFileSize = 48;
constexpr unsigned kHeaderSize = 18;  // up to the first ID entry
constexpr unsigned kIDEntrySize = 8;
constexpr unsigned kTableHeadSize = 8;  // type, reserved, count of types 2/3

// Numbers of a file in its own byte order.
struct FileOrder {
  bool big;
  unsigned u16(const unsigned char* p) const {
    return big ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
  }
  std::uint32_t u32(const unsigned char* p) const {
    return big ? (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
               : (std::uint32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
  }
};

// Reads exactly n bytes at pos; false when the file holds fewer.
bool readAt(file& f, long pos, void* buf, unsigned n) {
  f.setreadpos(pos);
  return f.blockread(buf, n) == n;
}

unsigned entriesOfType(int type, std::uint32_t stored) {
  switch (type) {
    case 0:
    case 4:
      return 256;
    case 1:
      return 65536;
    case 2:
    case 3:
      return stored;
    default:
      return 0;
  }
}

}  // namespace

std::uint64_t XlatTableSize(int type, std::uint32_t n) {
  switch (type) {
    case 0: return 260;
    case 1: return 131076;
    case 2: return 8 + 6 * std::uint64_t(n);
    case 3: return 8 + 4 * std::uint64_t(n);
    case 4: return 516;
    default: return 0;
  }
}

XlatDescRecord* ReadXlatDescRecord(const filename& name) {
  if (name.type() != 4) return nullptr;
  file f(name, file::readonly);
  const long length = f.length();
  if (length < static_cast<long>(kMinFileSize)) return nullptr;

  unsigned char head[kHeaderSize];
  if (!readAt(f, 0, head, sizeof head)) return nullptr;
  if (std::memcmp(head, "xlt!", 4) != 0) return nullptr;
  FileOrder order;
  if (head[4] == 0xAA && head[5] == 0xDD) {
    order.big = true;
  } else if (head[4] == 0xDD && head[5] == 0xAA) {
    order.big = false;
  } else {
    return nullptr;
  }
  if (order.u16(head + 10) != 0) return nullptr;

  const unsigned a = order.u16(head + 12);
  const unsigned n = order.u16(head + 14);
  const unsigned b = order.u16(head + 16);
  // The string bytes begin right after the ID entries, and the table
  // section's head must lie inside the file.
  const std::uint64_t stringsAt = kHeaderSize + std::uint64_t(kIDEntrySize) * n;
  if (b != 8 + std::uint64_t(kIDEntrySize) * n || a < b) return nullptr;
  const std::uint64_t tableOffset = 10 + std::uint64_t(a);
  if (tableOffset + kTableHeadSize > static_cast<std::uint64_t>(length)) return nullptr;

  std::vector<unsigned char> entries(std::size_t(kIDEntrySize) * n);
  std::vector<unsigned char> strings(a - b);
  if (!entries.empty() && !readAt(f, kHeaderSize, entries.data(), unsigned(entries.size())))
    return nullptr;
  if (!strings.empty() && !readAt(f, long(stringsAt), strings.data(), unsigned(strings.size())))
    return nullptr;

  auto record = std::make_unique<XlatDescRecord>();
  record->from = static_cast<unsigned short>(order.u16(head + 6));
  record->to = static_cast<unsigned short>(order.u16(head + 8));
  record->tableFile = name;
  record->fileBigEndian = order.big ? 1 : 0;
  record->tableOffset = static_cast<int>(tableOffset);
  record->ids.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    const unsigned char* e = entries.data() + kIDEntrySize * i;
    const unsigned len = order.u16(e + 4);
    const unsigned off = order.u16(e + 6);
    if (std::uint64_t(off) + len > strings.size()) return nullptr;  // text outside the strings
    IDRecord id;
    id.id1 = static_cast<unsigned short>(order.u16(e));
    id.id2 = static_cast<unsigned short>(order.u16(e + 2));
    id.text.assign(len, strings.data() + off);
    record->ids.push_back(id);
  }
  record->nIDs = static_cast<unsigned short>(n);

  unsigned char table[kTableHeadSize];
  if (!readAt(f, long(tableOffset), table, sizeof table)) return nullptr;
  record->tableType = static_cast<short>(order.u16(table));
  record->tableEntries = static_cast<int>(entriesOfType(record->tableType, order.u32(table + 4)));
  return record.release();
}

unsigned char* ReadXlatTable(const XlatDescRecord& record) {
  file f(record.tableFile, file::readonly);
  const FileOrder order{record.fileBigEndian != 0};
  unsigned char head[kTableHeadSize];
  if (!readAt(f, record.tableOffset, head, sizeof head)) return nullptr;
  const int type = static_cast<int>(order.u16(head));
  const std::uint64_t size = XlatTableSize(type, order.u32(head + 4));
  if (size == 0) return nullptr;
  // A count larger than the file can hold marks a damaged file: refuse it
  // whole rather than load a table with an unset tail.
  if (std::uint64_t(record.tableOffset) + size > static_cast<std::uint64_t>(f.length()))
    return nullptr;

  // malloc's blocks are aligned for any scalar, so 8-byte alignment holds.
  auto* table = static_cast<unsigned char*>(std::malloc(size));
  TESSEL_CHECK(table != nullptr, "translation table allocation");
  if (!readAt(f, record.tableOffset, table, static_cast<unsigned>(size))) {
    std::free(table);
    return nullptr;
  }
  if (record.fileBigEndian != isCPUBigEndian()) ConvertTableByteOrder(table);
  return table;
}

}  // namespace tessel
