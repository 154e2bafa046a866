// Real Thai text for the word breaker's tests: the Thai translations of
// dpkg and GLib in TIS-620 (tools/locale/gen_message_text.py), and the same
// text as one run of Thai letters, its separators taken out.
#ifndef LOCALE_TESTS_THAI_MESSAGES_H
#define LOCALE_TESTS_THAI_MESSAGES_H

#include <fstream>
#include <iterator>
#include <string>

#include "locale/bresk/bresk.h"

inline std::string thai_messages() {
  std::ifstream in(KIT_THAI_MESSAGES, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool thai_letter(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 && _ThaiState[b] != 0;
}

inline std::string without_separators(const std::string &text) {
  std::string run;
  for (char c : text)
    if (thai_letter(c)) run += c;
  return run;
}

#endif
