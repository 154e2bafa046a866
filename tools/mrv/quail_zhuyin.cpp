/*
 * Turns a quail package's text into numeric syllable values per character. Lines before the rules
 * header fill a key-to-symbol map; after it, each rule's keys go through that map, are scored as
 * one syllable and added to the caller's Readings. The key list must therefore come first in the
 * file. Readings accumulates over calls, so several tables merge into one.
 */
#include "tools/mrv/quail_zhuyin.h"

#include <algorithm>
#include <fstream>

namespace quail {

namespace {

std::u32string utf8_to_32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // The shift leaves the lead byte's payload bits: n = 3 gives mask 0x0F, n = 2 gives 0x1F.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < s.size(); ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

// The quoted strings of a line, in order (the tables quote no '"').
std::vector<std::string> quoted(const std::string& line) {
  std::vector<std::string> parts;
  for (size_t open = line.find('"'); open != std::string::npos;) {
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos) break;
    parts.push_back(line.substr(open + 1, close - open - 1));
    open = line.find('"', close + 1);
  }
  return parts;
}

}  // namespace

int zhuyin_value(const std::u32string& symbols) {
  // The parts of a syllable in their order: initials ㄅ..ㄙ, medials ㄧㄨㄩ,
  // finals ㄚ..ㄦ, then one tone mark.
  int value = 0, part = 0;
  for (size_t i = 0; i < symbols.size(); ++i) {
    const char32_t c = symbols[i];
    int kind, amount;
    if (c >= 0x3105 && c <= 0x3119) {
      kind = 1, amount = static_cast<int>(c - 0x3105 + 1) * 512;
    } else if (c >= 0x3127 && c <= 0x3129) {
      kind = 2, amount = static_cast<int>(c - 0x3127 + 1) * 128;
    } else if (c >= 0x311A && c <= 0x3126) {
      kind = 3, amount = static_cast<int>(c - 0x311A + 1) * 8;
    } else {
      static const char32_t kTones[] = {0x3000, 0x02CA, 0x02C7, 0x02CB, 0x02D9};
      const auto* tone = std::find(std::begin(kTones), std::end(kTones), c);
      // A tone ends the syllable, so it must be the last symbol and follow at least one other. ㄅㄚˋ
      // gives 512 + 8 + 3 = 523.
      if (tone == std::end(kTones) || i + 1 != symbols.size() || part == 0) return -1;
      return value + static_cast<int>(tone - kTones);
    }
    // Parts must strictly rise: a medial may be skipped, but a repeated or misplaced part rejects
    // the syllable.
    if (kind <= part) return -1;
    part = kind;
    value += amount;
  }
  return -1;  // no tone
}

bool read_zhuyin_table(const std::string& path, Readings* readings) {
  std::ifstream in(path);
  std::string line;
  std::map<char, std::u32string> key_symbol;
  bool in_rules = false;
  size_t rules = 0;
  while (std::getline(in, line)) {
    if (!in_rules) {
      // The key list of the package: lines "(122 . "ㄈ")".
      const size_t dot = line.find(" . \"");
      if (line.rfind("(quail-define-rules", 0) == 0) {
        in_rules = true;
      } else if (dot != std::string::npos && line.find_first_not_of(" '(") < dot) {
        const size_t start = line.find_first_of("0123456789");
        const auto parts = quoted(line);
        // The key is a decimal character code, so 122 maps 'z'.
        if (start < dot && parts.size() == 1)
          key_symbol[static_cast<char>(std::stoi(line.substr(start, dot - start)))] = utf8_to_32(parts[0]);
      }
      continue;
    }
    const auto parts = quoted(line);
    if (line.rfind("(\"", 0) != 0 || parts.size() != 2) continue;
    // Counted before the syllable is checked, so a table whose rules are all dropped still returns
    // true.
    ++rules;
    std::u32string symbols;
    // An unmapped key becomes "?", which zhuyin_value rejects; skipping it could file the
    // characters under a shorter syllable.
    for (char key : parts[0]) symbols += key_symbol.count(key) ? key_symbol[key] : U"?";
    const int value = zhuyin_value(symbols);
    if (value < 0) {
      ++readings->dropped;
      continue;
    }
    for (char32_t c : utf8_to_32(parts[1])) {
      auto& list = readings->values[c];
      if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
    }
  }
  readings->rules += rules;
  return rules > 0;
}

}  // namespace quail
