// libFuzzer target over the translation-table reader: arbitrary bytes as a
// table file, its description read, its table loaded and looked up, and the
// directory scanned by a manager.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/fuzz_input.h"
#include "tessel/foundation/file.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ::mkdir("fuzz-tables", 0755);
  const char* path = "fuzz-tables/fuzz-input.xlt";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  try {
    if (XlatDescRecord* record = ReadXlatDescRecord(filename(path))) {
      if (unsigned char* table = ReadXlatTable(*record)) {
        for (unsigned code : {0u, 0x41u, 0xA1A1u, 0xFFFFu, 0x10000u}) xlat(table, code);
        XlatManager::releaseTable(table);
      }
      delete record;
    }
    XlatManager manager("fuzz-tables");
    for (int i = 0; i < manager.countTables(); ++i) {
      const XlatDescRecord* record = manager.getXlatDescArray()[i];
      if (unsigned char* table = manager.loadTable(record->from, record->to)) {
        xlat(table, 0x20);
        XlatManager::releaseTable(table);
      }
    }
  } catch (const file::fileerror&) {
  } catch (const filename::xfileaccess&) {
  }
  return 0;
}
