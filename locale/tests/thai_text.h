// Test helpers for Thai text: UTF-8 literals to TIS-620 bytes (through the
// C library's iconv), and dictionary files in bresk's format.
#ifndef LOCALE_TESTS_THAI_TEXT_H
#define LOCALE_TESTS_THAI_TEXT_H

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

inline std::string tis(const std::string &utf8) {
  iconv_t cd = iconv_open("TIS-620", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no TIS-620 converter");
  // TIS-620 has one byte per character and UTF-8 at least one, so the input size is always enough;
  // Thai letters shrink from three bytes to one.
  std::string out(utf8.size(), '\0');
  char *in = const_cast<char *>(utf8.data());
  size_t in_left = utf8.size(), out_left = out.size();
  char *o = out.data();
  const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("not TIS-620 text: " + utf8);
  out.resize(out.size() - out_left);
  return out;
}

// Writes the low byte first: 4413 is 0x113D and becomes 3D 11 00 00.
inline void put32(std::string &s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// A dictionary image of `words` (TIS-620), sorted, with the empty word 0.
inline std::string dictionary_image(std::vector<std::string> words) {
  // Bytes compare as unsigned, so that Thai letters, which lie above 0x7F, sort after ASCII even
  // where char is signed.
  std::sort(words.begin(), words.end(), [](const std::string &a, const std::string &b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  words.insert(words.begin(), std::string());
  std::string out;
  put32(out, 4413);
  put32(out, static_cast<uint32_t>(words.size()));
  // The texts start after two header words and one offset per word plus a closing one. For the
  // single word "ab" there are two entries, and the offsets are 20, 20 and 22.
  uint32_t at = static_cast<uint32_t>(8 + 4 * (words.size() + 1));
  for (const std::string &w : words) {
    put32(out, at);
    at += static_cast<uint32_t>(w.size());
  }
  // The closing offset gives the last word an end, so every length is a difference of neighbours.
  put32(out, at);
  for (const std::string &w : words) out += w;
  return out;
}

inline std::string write_file(const std::string &name, const std::string &bytes) {
  const std::string path = std::string(KIT_BINARY_DIR) + "/locale/tests/" + name;
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

#endif
