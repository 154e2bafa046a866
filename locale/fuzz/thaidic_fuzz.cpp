// libFuzzer target over the Thai word dictionary: arbitrary bytes as the
// dictionary file, mapped and checked, then used to break a Thai text (and
// the input's own last bytes) into words in both directions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/fuzz_input.h"
#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"

using kit::bresk::Dictionary;

namespace {

void breakWords(const std::string& text) {
  if (text.empty()) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t pos = 0; pos < text.size(); ++pos) {
    WB(p, p + text.size() - 1, p + pos, 1);
    WB(p, p + text.size() - 1, p + pos, -1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.dic";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  if (!Dictionary::acquire(path)) return 0;
  // "กินข้าวไปปลาทูน้ำมา" in TIS-620.
  breakWords("\xA1\xD4\xB9\xA2\xE9\xD2\xC7\xE4\xBB\xBB\xC5\xD2\xB7\xD9\xB9\xE9\xD3\xC1\xD2");
  breakWords(std::string(reinterpret_cast<const char*>(data) + (size > 48 ? size - 48 : 0), size > 48 ? 48 : size));
  for (int i = 0; i < Dictionary::count() && i < 64; ++i) {
    const kit::bresk::WordView w = Dictionary::word(i);
    if (w.size > 0 && w.size < 64) find_static(w.bytes, static_cast<int>(w.size), 1, Dictionary::count() - 1);
  }
  Dictionary::release();
  return 0;
}
