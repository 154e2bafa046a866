// PostScript CMap resources: reading the parts of a CMap file that the CID
// converter needs (CIDSystemInfo, name, version, type, UID data, writing
// mode, codespace, notdef and CID mappings), writing a CMap back, finding
// CMap files by name in colon-separated directory lists, reading one
// file's CMap name cheaply, and the encoding id of a CMap by its name.
#ifndef TESSEL_CID_CMAP_H
#define TESSEL_CID_CMAP_H

#include <cstdint>
#include <vector>

#include "tessel/foundation/bytestring.h"
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/filename.h"

namespace tessel {

// The required first line of every CMap file.
extern const char ResCMap[];

struct CIDSystemInfoRecord {
  string Registry;
  string Ordering;
  int Supplement = 0;
};

// A parse failure: the message, the file and its line (0 when none applies).
struct CMapError {
  string message;
  filename cmapFile;
  int line = 0;
};

// Codes are the big-endian values of 1- to 4-byte hexadecimal strings;
// `bytes` keeps the string's length so that a code is written back as it
// was read (<0000> stays <0000>).
struct CodeRange {
  std::uint32_t low = 0, high = 0;
  int bytes = 1;
};
struct CIDRange {
  std::uint32_t low = 0, high = 0;
  int cid = 0;
  int bytes = 1;
};
struct CIDChar {
  std::uint32_t code = 0;
  int cid = 0;
  int bytes = 1;
};

class CMap {
 public:
  enum Flags : std::uint32_t {
    kUIDOffset = 0x01,
    kXUID = 0x02,
    kUsecmap = 0x04,
    kCodespace = 0x08,
    kCIDChar = 0x10,
    kCIDRange = 0x20,
  };

  // Parses the file into this object; raises CMapError. A failed read
  // leaves the object partly filled.
  void read(const filename& name);
  // Writes the object as a CMap resource; an empty name writes to standard
  // output. Raises CMapError "error opening file for writing".
  void write(const filename& name) const;
  void free();

  // A copy with the CMaps it uses (usecmap) merged in, parents first, so
  // that the child's own mappings win. Parents are looked up in the
  // directory of this CMap's file, then in the colon-separated path.
  // Raises CMapError when a parent cannot be found or read.
  CMap withParents(const char* path) const;

  std::uint32_t flags = 0;
  int encoding = -1;
  std::vector<CIDSystemInfoRecord> CIDSystemInfo;
  string CMapName;
  string CMapVersion;
  int CMapType = 0;
  int UIDOffset = 0;
  std::vector<int> XUID;
  int WMode = 0;
  string usecmap;
  std::vector<CodeRange> codespace;
  std::vector<CIDRange> notdefrange;
  std::vector<CIDRange> cidrange;
  std::vector<CIDChar> cidchar;
  filename source;  // the file read, for finding parents

 private:
  CMap mergedWith(const char* path, int depth) const;
};

// The encoding id of a CMap's codes, from its name alone; -1 when unknown.
int getEncoding(const CIDSystemInfoRecord& record, const string& name);

// The CMap files of a colon-separated directory list, with their names.
class SystemCMapPath {
 public:
  explicit SystemCMapPath(const char* path);
  int count() const { return static_cast<int>(files.size()); }
  // The file of the first CMap with that name, or null.
  const filename* findCMap(const string& name) const;

  std::vector<filename> files;
  std::vector<string> names;
};

// The CMap name of one file. Raises a bare int: 1 not a regular file, 2
// not beginning with ResCMap, 3 no "/CMapName", 4 the name not within the
// part of the file examined; file errors pass through.
string GetCMapName(const filename& name);

// A code between angle brackets in lower-case hexadecimal, with as many
// whole bytes as the value needs (at least one); buffer holds 11 chars.
char* hexfmt(unsigned int code, char* buffer);
// The same with a given number of bytes (1 to 4).
char* hexfmt(unsigned int code, int bytes, char* buffer);
// The bytes of a hexadecimal string token as one big-endian number.
std::uint32_t csvalue(const lstring& text);

}  // namespace tessel

#endif
