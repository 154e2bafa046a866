/* The key settings of "IM.prop": a first line that is skipped, then lines
 * of three quoted fields, engine name, key name and value, e.g.
 *   "Quan Pin" "pageup" "-"
 * read from $HOME/.Xlocale/IM.prop, else from the system file. */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/regular_file.h"
#include "kit/root.h"
#include "xim/core/engine.h"

namespace xim {
namespace {

constexpr const char kSystemPropertyFile[] = "/usr/ventwin/lib/locale/zh.GBK/xim/IM.prop";
constexpr size_t kLineLimit = 200;
constexpr size_t kFieldLimit = 60;

// The next quoted field after *p, at most kFieldLimit - 1 bytes; false when
// the line holds no complete field there.
bool next_field(const char*& p, std::string& field) {
  const char* open = std::strchr(p, '"');
  if (!open) return false;
  const char* close = std::strchr(open + 1, '"');
  if (!close || static_cast<size_t>(close - open - 1) >= kFieldLimit) return false;
  field.assign(open + 1, close);
  p = close + 1;
  return true;
}

FILE* open_property_file() {
  if (const char* home = std::getenv("HOME")) {
    std::string path = home;
    if (!path.empty() && path.back() == '/') path.pop_back();
    path += "/.Xlocale/IM.prop";
    if (path.size() < PATH_MAX)
      if (FILE* f = kit::fopenRegularFile(path.c_str())) return f;
  }
  return kit::fopenRegularFile(kit::rooted(kSystemPropertyFile).c_str());
}

void apply(const std::string& key, const std::string& value, bool page_keys) {
  if (key == "pageup" && page_keys)
    im.pageup_key = value == "-" ? '-' : value == "[" ? '[' : ',';
  else if (key == "pagedown" && page_keys)
    im.pagedown_key = value == "=" ? '=' : value == "]" ? ']' : '.';
  else if (key == "del_pe_char")
    im.del_char_key = 8;
  else if (key == "del_pe_str")
    im.del_str_key = 27;
  else if (key == "symbol_switch")
    im.symbol_key = 6;
}

}  // namespace

int read_property_file(const char* engine_name, bool page_keys) {
  FILE* f = open_property_file();
  if (!f) return -1;
  char line[kLineLimit];
  // The first line is a heading, however long it is.
  for (int c = std::fgetc(f); c != EOF && c != '\n'; c = std::fgetc(f)) {
  }
  while (std::fgets(line, sizeof line, f)) {
    const char* p = line;
    std::string engine, key, value;
    if (!next_field(p, engine) || !next_field(p, key) || !next_field(p, value)) break;
    if (engine == engine_name) apply(key, value, page_keys);
  }
  std::fclose(f);
  return 0;
}

}  // namespace xim
