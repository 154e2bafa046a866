// libFuzzer target over the hanja dictionary reader: arbitrary bytes as a
// dictionary file, looked up for common words and for the last two bytes
// of the input, with and without a skip.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/fuzz_input.h"
#include "mrv/ko/hanja_dict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.hjd";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  static char results[200][mrv_ko::kHanjaEntry];
  std::string tail = size >= 2 ? std::string(reinterpret_cast<const char*>(data) + size - 2, 2) : "";
  // 가, 한자 in EUC-KR, and whatever the input ends in.
  for (const std::string& word : {std::string("\xB0\xA1"), std::string("\xC7\xD1\xC0\xDA"), tail}) {
    int count = 0;
    mrv_ko::get_hanja_from_file(path, word.c_str(), 0, 200, &count, results);
    mrv_ko::get_hanja_from_file(path, word.c_str(), 3, 2, &count, results);
  }
  return 0;
}
