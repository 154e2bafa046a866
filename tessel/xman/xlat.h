// Translation tables: files marked "xlt!" that map the character codes of
// one encoding to those of another (mostly an Asian code set to Unicode).
// XlatManager scans directory lists for them, keeps one descriptor a file,
// and loads a table on demand into one block in the processor's byte order;
// xlat() looks codes up in a loaded table. XTableWriter writes the format.
//
// File layout (numbers in the byte order the mark at offset 4 names):
//   0  "xlt!"            4  mark 0xAADD        6  from id     8  to id
//   10 reserved (0)      12 A: string section length from offset 10
//   14 n: ID entries     16 B: string bytes offset from offset 10
//   18 n x {id1, id2, length, offset}, then the string bytes
//   10 + A: u16 type, u16 reserved, then the type's data
// Loaded table types: 0 = 256 bytes, 1 = 65536 u16, 2 = u32 n, n u32 keys,
// n u16 values, 3 = u32 n, n u16 keys, n u16 values, 4 = 256 u16.
#ifndef TESSEL_XMAN_XLAT_H
#define TESSEL_XMAN_XLAT_H

#include <cstdint>
#include <vector>

#include "tessel/foundation/bytestring.h"
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"
#include "tessel/foundation/filename.h"
#include "tessel/foundation/list.h"

namespace tessel {

// Encoding ids shared by the tables, the CMap reader and the converters.
enum EncodingId {
  kEncUnicode = 1,
  kEncShiftJIS = 2,
  kEncBig5 = 3,
  kEncPRC = 4,
  kEncWansung = 5,
  kEncJohab = 6,
  kEncCNS = 7,
  kEnc7bitPRC = 8,
  kEncCNSPlane1 = 9,
  kEncGBK = 10,
};

// One identification string of a table file. id1 0xFFFF with id2 k is the
// table's default string number k.
struct IDRecord {
  unsigned short id1 = 0;
  unsigned short id2 = 0;
  lstring text;
};

// The descriptor of one table file, made by the directory scan.
struct XlatDescRecord {
  unsigned short from = 0;
  unsigned short to = 0;
  filename tableFile;
  int fileBigEndian = 0;
  short tableType = 0;
  int tableEntries = 0;  // 256, 65536, the stored count, or 0 (unknown type)
  int tableOffset = 0;
  unsigned short nIDs = 0;
  std::vector<IDRecord> ids;
};

class XlatManager {
 public:
  // Scans the colon-separated directory list; null gives no tables.
  explicit XlatManager(const char* path);
  XlatManager(const XlatManager&) = delete;
  XlatManager& operator=(const XlatManager&) = delete;
  ~XlatManager();

  void setPath(const char* path);
  void addPath(const char* path);

  int countTables() const { return static_cast<int>(records_.size()); }
  // The descriptors in scan order; the manager keeps ownership.
  XlatDescRecord* const* getXlatDescArray() const { return records_.data(); }

  const XlatDescRecord* findTable(int from, int to) const;
  // A loaded table (free it with releaseTable), or null when no table
  // matches, its type is unknown or its file cannot be read.
  unsigned char* loadTable(int from, int to) const;
  static unsigned char* loadTable(const XlatDescRecord* record);
  static void releaseTable(const unsigned char* table);

  static const char* encname(int id);
  static string GetDefaultString(const XlatDescRecord* record, int k);
  static lstring GetIDString(const XlatDescRecord* record, int id1, int id2);

  int cpuBigEndian() const { return cpuBigEndian_; }

 private:
  void clear();
  int cpuBigEndian_;
  std::vector<XlatDescRecord*> records_;
};

// The process-wide manager; null until the Java side first sets a path.
extern XlatManager* xman;

// The descriptor of one file, or null when it is not a well-formed table.
// File errors (an unreadable file) pass to the caller.
XlatDescRecord* ReadXlatDescRecord(const filename& name);
// A newly allocated table in the processor's byte order, or null for an
// unknown type or a file too short for its table. Raises file::fileerror.
unsigned char* ReadXlatTable(const XlatDescRecord& record);

// The lookup of a loaded table: types 0, 1 and 4 always give the stored
// entry, types 2 and 3 give -1 for a code that is not among the keys.
int xlat(const unsigned char* table, unsigned int code);
int xlat0(const unsigned char* table, unsigned int code);
int xlat1(const unsigned char* table, unsigned int code);
int xlat2(const unsigned char* table, unsigned int code);
int xlat3(const unsigned char* table, unsigned int code);
int xlat4(const unsigned char* table, unsigned int code);

int isCPUBigEndian();
void ConvertTableByteOrder(unsigned char* table);

// The byte size a loaded table of the type needs (n is the stored count of
// types 2 and 3); 0 for an unknown type.
std::uint64_t XlatTableSize(int type, std::uint32_t n);

// Writes one table file: writeHeader, writeStringTable, writeTable, close.
class XTableWriter {
 public:
  XTableWriter() = default;
  explicit XTableWriter(const filename& name);
  void assign(const filename& name);
  void close();
  void writeHeader(unsigned short from, unsigned short to);
  void writeStringTable(const list<IDRecord>* records);
  void writeTable(const unsigned char* data, unsigned int size);

 private:
  void put(const void* data, unsigned size);
  file out_;
};

}  // namespace tessel

#endif
