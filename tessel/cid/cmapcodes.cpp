// CMap helpers: codes as hexadecimal text and back, encoding ids by CMap
// name, and emptying a CMap.
#include <cstdio>
#include <cstring>

#include "tessel/cid/cmap.h"

namespace tessel {

// Formats codes as angle-bracketed hex, folds byte strings back into numbers and picks an encoding
// id from a CMap name, the buffer needing 11 bytes for two brackets, eight digits and the
// terminator.
char* hexfmt(unsigned int code, int bytes, char* buffer) {
  if (bytes < 1) bytes = 1;
  if (bytes > 4) bytes = 4;
  std::snprintf(buffer, 11, "<%0*x>", 2 * bytes, code);
  return buffer;
}

char* hexfmt(unsigned int code, char* buffer) {
  const int bytes = code > 0xFFFFFF ? 4 : code > 0xFFFF ? 3 : code > 0xFF ? 2 : 1;
  return hexfmt(code, bytes, buffer);
}

std::uint32_t csvalue(const lstring& text) {
  std::uint32_t v = 0;
  // The first byte ends up highest, so the bytes 81 40 give 0x8140. Without the unsigned cast a
  // byte above 0x7F could sign-extend over the earlier ones.
  for (unsigned i = 0; i < text.length(); ++i) v = (v << 8) | static_cast<unsigned char>(text(i));
  return v;
}

int getEncoding(const CIDSystemInfoRecord&, const string& name) {
  static const struct {
    const char* name;
    int id;
  } exact[] = {
      {"RKSJ-H", 2}, {"RKSJ-V", 2},   {"78-RKSJ-H", 2}, {"78-RKSJ-V", 2},
      {"GB-H", 8},   {"GB-V", 8},     {"GB-EUC-H", 4},  {"GB-EUC-V", 4},
      {"CNS-EUC-H", 7}, {"CNS-EUC-V", 7},
  };
  for (const auto& e : exact)
    if (std::strcmp(name.c_str(), e.name) == 0) return e.id;
  // After the exact names only the prefix counts: Unicode-Test-H gives 1.
  if (std::strncmp(name.c_str(), "CNS1", 4) == 0) return 9;
  if (std::strncmp(name.c_str(), "Unicode", 7) == 0) return 1;
  return -1;
}

void CMap::free() {
  CIDSystemInfo.clear();
  XUID.clear();
  codespace.clear();
  notdefrange.clear();
  cidrange.clear();
  cidchar.clear();
  encoding = -1;
}

}  // namespace tessel
