// libFuzzer target over the Traditional Chinese input tables: arbitrary
// bytes as one of the nine table files (chosen by the input's length; the
// others are the staged ones) and as the user dictionary, with candidates
// looked up by every method. Run it with -close_fd_mask=3.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/fuzz_input.h"
#include "mrv/zh_TW/lookup.h"
#include "mrv/zh_TW/tables.h"

using namespace mrv_zh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool staged = (cm_init(), true);
  (void)staged;
  const char* path = "fuzz-input.table";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  InputTables& t = tables();
  const int which = static_cast<int>(size % kTableFiles);
  MappedTable saved = t.file[which];
  t.file[which] = MappedTable();
  t.file[which].map(path);

  kit::readFuzzStream(data, size, [](std::FILE* f) {
    std::vector<UserEntry> entries;
    read_usr_dict(f, &entries);
  });
  static const char* const keys[] = {"A", "AB", "HQ", "ZAA", "Z0101", "1234", "5", "QWER", "J3", "XYZZY"};
  for (int method = kMTsangChieh; method <= kMITien; ++method)
    for (const char* k : keys) get_euc_chars(method, k);
  std::string first;
  for (char letter = 'A'; letter <= 'Z'; ++letter) chieni_first(letter, &first);
  size_t begin = 0, end = 0;
  t1_range('A', ' ', &begin, &end);
  t1_range('H', 'Q', &begin, &end);

  t.file[which].unmap();
  t.file[which] = saved;
  return 0;
}
