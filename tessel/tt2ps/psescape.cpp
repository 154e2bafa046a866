// Escaping of outside text written into PostScript programs.
#include "tessel/tt2ps/psescape.h"

#include <cstring>

namespace tessel {

// Each function walks a NUL-terminated text, which must not be null, and returns a new string:
// psName swaps bytes one for one, psStringText may lengthen the text and psCommentText may shorten
// it.
std::string psName(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool regular = c > 0x20 && c < 0x7F && std::strchr("()<>[]{}/%", c) == nullptr;
    out.push_back(regular ? static_cast<char>(c) : '_');
  }
  return out;
}

std::string psStringText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '(' || c == ')' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c > 0x7E) {
      // Three digits each time, so that a digit following in the text is not read as part of the
      // escape: 0xE9 gives \351.
      const char octal[5] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)),
                             char('0' + (c & 7)), 0};
      out += octal;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string psCommentText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p)
    if (*p != '\n' && *p != '\r' && *p != '\f') out.push_back(*p);
  return out;
}

}  // namespace tessel
