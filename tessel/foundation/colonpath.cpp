// SplitColonSeparatedPath: a colon-separated search path (as in
// FQL_CMAPPATH) into its elements. Double quotes protect colons and are
// dropped; a backslash before a double quote makes it a literal quote.
#include <cstring>
#include <vector>

#include "tessel/foundation/filename.h"

namespace tessel {

void SplitColonSeparatedPath(const char* text, list<string>* out) {
  if (text == nullptr || out == nullptr) return;
  std::size_t n = std::strlen(text);
  std::vector<char> buf;
  buf.reserve(n);
  bool inQuotes = false;
  char previous = '\0';
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '"') {
      if (previous == '\\') {
        buf.back() = '"';
      } else {
        inQuotes = !inQuotes;
      }
    } else if (c == ':' && !inQuotes) {
      out->append(string(static_cast<unsigned>(buf.size()), buf.data()));
      buf.clear();
    } else {
      buf.push_back(c);
    }
    previous = c;
  }
  if (!buf.empty()) out->append(string(static_cast<unsigned>(buf.size()), buf.data()));
}

}  // namespace tessel
