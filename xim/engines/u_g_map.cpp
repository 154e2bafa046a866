/* Reading and searching "U_G.MAP" for the unicode engine. */
#include "xim/engines/u_g_map.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/regular_file.h"
#include "kit/root.h"

namespace xim {
namespace {

// Turns fixed-width map records into one sorted table in memory and answers lookups in it by
// binary search. A lookup starts the file load itself, and the load is tried once a process.
// Parsing fills a local table that replaces the shared one only after every record has passed, so
// a refused map leaves the earlier table in force.
constexpr const char kMapPath[] = "/usr/ventwin/lib/locale/zh.GBK/xim/data/U_G.MAP";
constexpr size_t kRecord = 9;

// Both codes keep a trailing NUL, so strcmp can order them and a lookup can copy five bytes as a
// finished string.
struct Entry {
  char unicode[5];
  char gbk[5];
};
std::vector<Entry> u_g_table;

bool hex_digits(const char* p) {
  for (int i = 0; i < 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(p[i]))) return false;
  return true;
}

}  // namespace

bool parse_U_G_map(const std::string& bytes, std::string* error) {
  std::vector<Entry> table;
  for (size_t pos = 0; pos < bytes.size(); pos += kRecord) {
    size_t left = bytes.size() - pos;
    // The last record may lack its newline.
    if (left < kRecord - 1) {
      *error = "short record at byte " + std::to_string(pos);
      return false;
    }
    const char* r = bytes.data() + pos;
    // With exactly 8 bytes left there is no r[8] to test.
    if (left >= kRecord && r[8] != '\n') {
      *error = r[8] == '\r' ? "CRLF line ends" : "bad separator at byte " + std::to_string(pos + 8);
      return false;
    }
    if (!hex_digits(r) || !hex_digits(r + 4)) {
      *error = "bad digits at byte " + std::to_string(pos);
      return false;
    }
    if (table.size() == kMaxGbkHanzi) {
      *error = "more than " + std::to_string(kMaxGbkHanzi) + " records";
      return false;
    }
    Entry e{};
    std::memcpy(e.unicode, r, 4);
    std::memcpy(e.gbk, r + 4, 4);
    // The binary search needs strictly rising keys, so a repeated code point is refused too.
    if (!table.empty() && std::strcmp(table.back().unicode, e.unicode) >= 0) {
      *error = "records out of order at byte " + std::to_string(pos);
      return false;
    }
    table.push_back(e);
  }
  u_g_table = std::move(table);
  return true;
}

bool read_U_G_table() {
  static bool tried = false;
  static bool ok = false;
  if (tried) return ok;
  // Set before the load, so a failed attempt is not repeated at each lookup.
  tried = true;
  std::string path = kit::rooted(kMapPath);
  std::string bytes;
  if (!kit::readRegularFile(path.c_str(), &bytes)) return false;  // no map: every code gives "0000"
  std::string error;
  ok = parse_U_G_map(bytes, &error);
  if (!ok) std::fprintf(stderr, "%s: %s; map not loaded\n", path.c_str(), error.c_str());
  return ok;
}

void search_gbk_code(char* digits, char* out) {
  read_U_G_table();
  // Comparison is by byte: "4e2d" must become "4E2D" to match.
  for (int i = 0; i < 4; ++i)
    digits[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(digits[i])));
  char key[5] = {digits[0], digits[1], digits[2], digits[3], '\0'};
  // The search range is [lo, hi); an empty table skips the loop and yields "0000".
  size_t lo = 0, hi = u_g_table.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int r = std::strcmp(key, u_g_table[mid].unicode);
    if (r == 0) {
      std::memcpy(out, u_g_table[mid].gbk, 5);
      return;
    }
    if (r < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  std::memcpy(out, "0000", 5);
}

}  // namespace xim
