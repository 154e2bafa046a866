// XlatManager: scans colon-separated directory lists for translation-table
// files and finds, loads and describes their tables.
#include <cstdlib>
#include <memory>

#include "tessel/foundation/dirscan.h"
#include "tessel/xman/xlat.h"

namespace tessel {

XlatManager* xman = nullptr;

namespace {

// Indexed by id - 1, so the names must stay in the order of EncodingId, and a new one also needs
// the upper bound in encname raised.
const char* const kEncodingNames[] = {
    "Unicode (UCS-2)", "ShiftJIS", "Big5", "PRC", "Wansung",
    "Johab", "CNS", "7 bit PRC", "CNS Plane 1", "GBK",
};

// Appends the descriptors of one directory's tables. An entry with a file or
// status error (a dangling link, say) is passed over.
void scanDirectory(const string& dir, std::vector<XlatDescRecord*>& out) {
  ScanDirectory(dir, [&out](const string& path) {
    // A file that is not a well-formed table gives null and is passed over. A descriptor that is
    // made belongs to the vector's holder from here on.
    if (XlatDescRecord* record = ReadXlatDescRecord(filename(path))) out.push_back(record);
  });
}

std::vector<XlatDescRecord*> scanPath(const char* path) {
  std::vector<XlatDescRecord*> found;
  if (path == nullptr) return found;
  list<string> dirs(1);
  SplitColonSeparatedPath(path, &dirs);
  std::unique_ptr<string[]> names(dirs.toArray());
  try {
    for (int i = 0; i < dirs.count(); ++i) scanDirectory(names[i], found);
  } catch (...) {
    // The vector holds plain pointers and would not free the descriptors itself when an exception
    // passes through.
    for (XlatDescRecord* r : found) delete r;
    throw;
  }
  return found;
}

}  // namespace

XlatManager::XlatManager(const char* path) : cpuBigEndian_(isCPUBigEndian()) {
  records_ = scanPath(path);
}

XlatManager::~XlatManager() { clear(); }

void XlatManager::clear() {
  for (XlatDescRecord* r : records_) delete r;
  records_.clear();
}

void XlatManager::setPath(const char* path) {
  // The old descriptors are deleted here, so pointers obtained earlier from findTable or
  // getXlatDescArray must not be used afterwards.
  clear();
  records_ = scanPath(path);
}

void XlatManager::addPath(const char* path) {
  // The scan finishes before records_ is touched, so an exception from it leaves the present list
  // as it was. The new tables go behind the old ones, and the old ones win in findTable. The
  // insertion may move the array that getXlatDescArray returned, but not the descriptors.
  std::vector<XlatDescRecord*> more = scanPath(path);
  records_.insert(records_.end(), more.begin(), more.end());
}

const XlatDescRecord* XlatManager::findTable(int from, int to) const {
  for (const XlatDescRecord* r : records_)
    if (r->from == from && r->to == to) return r;
  return nullptr;
}

unsigned char* XlatManager::loadTable(int from, int to) const {
  const XlatDescRecord* record = findTable(from, to);
  return record == nullptr ? nullptr : loadTable(record);
}

unsigned char* XlatManager::loadTable(const XlatDescRecord* record) {
  try {
    // The file is read anew on each call, so each success gives a separate block that the caller
    // must release. The record must not be null.
    return ReadXlatTable(*record);
  } catch (const file::fileerror&) {
    return nullptr;
  }
}

void XlatManager::releaseTable(const unsigned char* table) {
  // This has to be free and not delete, because ReadXlatTable allocates with malloc. A null table
  // is harmless here.
  std::free(const_cast<unsigned char*>(table));
}

const char* XlatManager::encname(int id) {
  if (id >= 1 && id <= 10) return kEncodingNames[id - 1];
  return "***unknown encoding***";
}

string XlatManager::GetDefaultString(const XlatDescRecord* record, int k) {
  for (const IDRecord& id : record->ids)
    if (id.id1 == 0xFFFF && id.id2 == k) return id.text.getstring();
  return string();
}

lstring XlatManager::GetIDString(const XlatDescRecord* record, int id1, int id2) {
  for (const IDRecord& id : record->ids)
    if (id.id1 == id1 && id.id2 == id2) return id.text;
  // An empty result can mean either that no entry matches or that the stored text is empty.
  return lstring();
}

}  // namespace tessel
