/* The full-pinyin engine: code-table input with digit-labelled pages of
 * five, and tables switched by function keys through "hotkey.dat":
 *
 *   @BEGIN_SYSTEM
 *   # Pinyin ...            display name of the tables that follow
 *   F2 pinyin unused        key name, table base name, unused word
 *   @END_SYSTEM */
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "kit/regular_file.h"
#include "kit/root.h"
#include "xim/adapter/adapter.h"
#include "xim/engines/table_handler.h"

namespace xim {

const EngineProfile kEngineProfile = {
    0, "\xD7\xD4\xB6\xA8\xD2\xE5\xCA\xE4\xC8\xEB\xB7\xA8" /* 自定义输入法 */, "Quan Pin", true, 21, 1,
    15, 15, false, false, true};
const AdapterBuild kAdapterBuild = {"\xCE\xF7\xCE\xC4" /* 西文 */, true};

namespace {

constexpr int maximum_cans = 5;
constexpr const char kDataDir[] = "/usr/ventwin/lib/locale/zh.GBK/xim/data/";
constexpr const char kHotkeyFile[] = "/usr/ventwin/lib/locale/zh.GBK/xim/hotkey.dat";

struct SwitchKey {
  int keysym;
  const char* name;
};
// F9 has no entry here, so it falls through to the key handler instead of switching tables.
constexpr SwitchKey keymap[] = {
    {0xFFBF, "F2"}, {0xFFC0, "F3"}, {0xFFC1, "F4"}, {0xFFC2, "F5"}, {0xFFC3, "F6"},
    {0xFFC4, "F7"}, {0xFFC5, "F8"}, {0xFFC7, "F10"}, {0x1005FF10, "F11"}, {0x1005FF11, "F12"}};

// Gives the position in keymap, not the keysym; -1 for keys that switch nothing.
int is_swith_key(int key) {
  for (size_t i = 0; i < sizeof keymap / sizeof keymap[0]; ++i)
    if (keymap[i].keysym == key) return static_cast<int>(i);
  return -1;
}

bool starts_with(const char* line, const char* prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// A table base name stays inside the data folder.
bool safe_base_name(const std::string& base) {
  return !base.empty() && base.find('/') == std::string::npos && base.find("..") == std::string::npos;
}

// The first line for key_name decides: whether its table loads, fails or is refused, the search
// ends there. The display name comes from the nearest "# " line above it. With the sample in the
// opening comment F2 loads pinyin.ct and sets the name to "Pinyin ".
void init_im_info(const char* key_name) {
  FILE* f = kit::fopenRegularFile(kit::rooted(kHotkeyFile).c_str());
  if (!f) {
    std::fprintf(stderr, "can not open system hotkey.dat\n");
    return;
  }
  char line[200];
  bool in_section = false;
  std::string display;
  while (std::fgets(line, sizeof line, f)) {
    if (!in_section) {
      in_section = starts_with(line, "@BEGIN_SYSTEM");
      continue;
    }
    if (starts_with(line, "@END_SYSTEM")) break;
    std::istringstream words(line);
    if (starts_with(line, "# ")) {
      std::string hash;
      // Reads a single word, so "# Pinyin ..." gives just "Pinyin".
      words >> hash >> display;
      continue;
    }
    std::string name, base;
    if (!(words >> name >> base) || name != key_name) continue;
    if (!safe_base_name(base)) {
      std::fprintf(stderr, "hotkey.dat: table name %s refused\n", base.c_str());
      break;
    }
    std::string path = std::string(kDataDir) + base + ".ct";
    // The name changes only with a table that loaded.
    if (im.table.load(kit::rooted(path.c_str())) == CodeTable::Load::kOk) {
      // One byte is held back from the size for the space that strcat appends.
      set_text(im.name, sizeof im.name - 1, display.c_str());
      std::strcat(im.name, " ");
      im.path = path;
    } else {
      std::fprintf(stderr, "%s: code table not loaded\n", path.c_str());
    }
    break;
  }
  std::fclose(f);
}

}  // namespace

// A switch replaces the process-wide table, so input typed against the old one must not carry over
// in b. If nothing was loaded the key is still consumed and the status shows the name already in
// use.
bool engine_before_key(SessionBuffer& b, int key) {
  int index = is_swith_key(key);
  if (index < 0) return false;
  init_im_info(keymap[index].name);
  set_text(b.status, sizeof b.status, im.name);
  clear_buffer(b);
  b.commit[0] = '\0';
  b.op = kOpStatus;
  return true;
}

void engine_key_handler(SessionBuffer& b, int key, int ch, int) {
  event_handle_table(b, key, ch, TableHandlerOptions{maximum_cans, nullptr});
}

void engine_prepare_setmode() {
  // The body runs once: a later IM_setmode would otherwise blank the name that a switch key has
  // set.
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  im.path = kDataDir;
  std::strcpy(im.name, "    ");
}

// Returns the live buffer, so the text follows each table switch.
const char* engine_mode_status() { return im.name; }

}  // namespace xim
