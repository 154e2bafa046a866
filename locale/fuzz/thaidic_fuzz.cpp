// libFuzzer target over the Thai word dictionary: arbitrary bytes as the
// dictionary file, mapped and checked, then used to break a Thai text (and
// the input's own last bytes) into words in both directions, and to prove a
// boundary in a longer Thai text that must stay one whatever comes before
// the cut (the input's first bytes in place of the text's own).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/fuzz_input.h"
#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"
#include "locale/bresk/wordbreak.h"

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

// Consonants, each with a vowel or tone mark after it now and then, in a
// fixed pseudo-random order.
std::string thai_letters(size_t size) {
  std::string out;
  for (uint32_t x = 12345; out.size() < size;) {
    x = x * 1103515245u + 12345u;
    out += static_cast<char>(0xA1 + (x >> 16) % 46);
    if ((x >> 8) % 5 < 3) out += "\xD4\xD2\xD9\xE8\xE9\xD1\xD5"[(x >> 4) % 7];
  }
  return out;
}

bool has_boundary(const std::string &text, size_t at) {
  const auto *p = reinterpret_cast<const unsigned char *>(text.data());
  std::vector<kit::bresk::Stop> stops;
  kit::bresk::break_from(p, p + text.size() - 1, p, p + text.size() - 1, 1, &stops);
  for (const kit::bresk::Stop &s : stops)
    if (s.at == p + at) return true;
  return false;
}

void certifiedBoundary(const uint8_t *data, size_t size) {
  static const std::string text = thai_letters(700);
  constexpr size_t kCut = 100;
  const auto *p = reinterpret_cast<const unsigned char *>(text.data());
  kit::bresk::Certified c{};
  if (!kit::bresk::certify(p, p + text.size() - 1, p + kCut, &c)) return;
  const size_t y = static_cast<size_t>(c.at - p);
  const std::string other = std::string(reinterpret_cast<const char *>(data), size < 64 ? size : 64) + text.substr(kCut);
  if (!has_boundary(text, y) || !has_boundary(other, (size < 64 ? size : 64) + y - kCut)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = "fuzz-input.dic";
  if (!kit::writeFuzzInput(path, data, size)) return 0;
  if (!Dictionary::acquire(path)) return 0;
  // "กินข้าวไปปลาทูน้ำมา" in TIS-620.
  breakWords("\xA1\xD4\xB9\xA2\xE9\xD2\xC7\xE4\xBB\xBB\xC5\xD2\xB7\xD9\xB9\xE9\xD3\xC1\xD2");
  breakWords(std::string(reinterpret_cast<const char*>(data) + (size > 48 ? size - 48 : 0), size > 48 ? 48 : size));
  certifiedBoundary(data, size);
  for (int i = 0; i < Dictionary::count() && i < 64; ++i) {
    const kit::bresk::WordView w = Dictionary::word(i);
    if (w.size > 0 && w.size < 64) find_static(w.bytes, static_cast<int>(w.size), 1, Dictionary::count() - 1);
  }
  Dictionary::release();
  return 0;
}
