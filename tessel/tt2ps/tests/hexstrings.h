// Decoding the hexadecimal strings the font writers produce, for the tests.
#ifndef TESSEL_TT2PS_TESTS_HEXSTRINGS_H
#define TESSEL_TT2PS_TESTS_HEXSTRINGS_H

#include <cctype>
#include <string>
#include <vector>

namespace fixture {

// The strings of a text of "<hex>" strings, decoded.
inline std::vector<std::string> hexStrings(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  bool in = false;
  int nibble = -1;
  for (char c : text) {
    if (c == '<') {
      in = true;
      cur.clear();
    } else if (c == '>') {
      out.push_back(cur);
      in = false;
    } else if (in && isxdigit(static_cast<unsigned char>(c))) {
      const int v = isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c & 0xF) + 9;
      if (nibble < 0) {
        nibble = v;
      } else {
        cur.push_back(static_cast<char>(nibble * 16 + v));
        nibble = -1;
      }
    }
  }
  return out;
}

}  // namespace fixture

#endif
