// Reader of the Traditional Chinese keybind.dat:
//   lines up to one holding every character of "%%HRV_DEFAULT" are skipped
//   %CM_ON: ... / %CM_OFF: ...        keys and label (as in the Korean file)
//   %TSANGCHIEH: ... %TELECODE: ...   method lines: keys; the label is read
//   %COMMON: ...                      ends them
//   NC = ^N [= F3]                    special keys, until a line with '%'
#include "mrv/zh_TW/keybind.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "kit/regular_file.h"
#include "kit/root.h"
#include "mrv/common/key_notation.h"
#include "mrv/zh_TW/messages.h"

namespace mrv_zh {
namespace {

using mrv_keys::ModeLineError;

// Reads one mode (CM_ON, CM_OFF) or method line; only keys 1 and 2 change.
bool read_entry(KeyRecord* record, std::string* label, const std::string& line, size_t pos,
                bool method) {
  // The line is parsed into a local first, so a line that fails leaves the caller's record and
  // label as they were.
  mrv_keys::ModeLine mode;
  // Each parse error writes one message and returns false, which makes keyinit_from give up with
  // -1. Only the two quote errors word their message by the kind of line.
  switch (mrv_keys::read_mode_line(line, pos, kLabelSize, &mode)) {
    case ModeLineError::kNone:
      break;
    case ModeLineError::kMissingColon:
      cm_message("missing ':' in keybind.dat");
      return false;
    case ModeLineError::kFunctionKeyExpected:
      cm_message("function key expected in keybind.dat");
      return false;
    case ModeLineError::kDigitExpected:
    case ModeLineError::kDigitOrColonExpected:
      cm_message("digit expected in keybind.dat");
      return false;
    case ModeLineError::kNoOpeningQuote:
    case ModeLineError::kNoClosingQuote:
      cm_message(method ? "invalid method in keybind.dat" : "invalid mode in keybind.dat");
      return false;
  }
  record->key[0] = mode.key1;
  record->key[1] = mode.key2;
  // Method lines pass a null label: the quoted text must still be well formed, as a missing quote
  // fails the line, but it is then dropped.
  if (label) *label = mode.label;
  return true;
}

// pos is the offset just after the key's name, at a blank, the '=' or the end of the line.
bool find_special_key(KeyRecord* record, const std::string& line, size_t pos) {
  mrv_keys::SpecialKeys keys;
  if (!mrv_keys::read_special_keys(line, pos, mrv_keys::Notation::kChinese, &keys)) {
    cm_message("bad function key");
    return false;
  }
  // "CV = \x20" leaves the keys 0x20, 0, kNoKey, and "NC = ^N = F3" leaves 0x0E, the code of F3,
  // 0. A slot holding 0 differs from kNoKey in that KeyRecord::matches(0) is then true.
  record->key[0] = keys.first;
  record->key[1] = keys.second;  // 0 without a second key
  if (keys.has_second) record->key[2] = 0;
  return true;
}

}  // namespace

// One table for the whole process, built on the first call with each key at kNoKey. The readers
// below do not touch it unless the caller passes it to them.
KeyTable& key_table() {
  static KeyTable table;
  return table;
}

std::string find_keybind_file() {
  std::string list;
  // Each part of the list ends with ':', so the find in the loop succeeds each time and colon + 1
  // cannot wrap around. MRVPATH=/a:/b is searched as /a, /b, then the installed directory.
  if (const char* env = std::getenv("MRVPATH")) list = std::string(env) + ":";
  list += kit::rooted("/usr/lib/mrv/zh_TW") + ":";
  size_t start = 0;
  while (start < list.size()) {
    size_t colon = list.find(':', start);
    std::string dir = list.substr(start, colon - start);
    // The step to the next entry comes before the empty check; after it, the continue would repeat
    // the same entry forever.
    start = colon + 1;
    // An empty entry would name the root directory; it names nothing.
    if (dir.empty()) continue;
    std::string path = dir + "/keybind.dat";
    // This tests only that the name can be read, which a directory or a FIFO may pass too. The
    // search stops there, and keyinit then refuses such a file without trying later entries.
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return "";
}

// Reads the stream in two passes, one after the other: mode and method lines up to %COMMON, then
// special keys. On -1 the table may be partly filled, so a caller should use it only after 0.
int keyinit_from(std::FILE* f, KeyTable* t) {
  // Drops the bindings of an earlier read, so a key the file does not name ends as kNoKey. The two
  // labels need no reset, because success requires both lines that set them.
  for (KeyRecord& r : t->kd) r = KeyRecord{};
  if (!mrv_keys::skip_to_section(f, "%%HRV_DEFAULT")) {
    cm_message("no HRV_DEFAULT in keybind.dat");
    return -1;
  }
  std::string raw;
  // The names are paired with their enumerators because the order here is not the enum's: kITien
  // comes last of the methods there.
  static const struct {
    const char* name;
    Function function;
  } kMethods[] = {{"TSANGCHIEH", kTsangChieh}, {"CHIENI", kChienI},       {"CHUYIN", kChuYin},
                  {"ITIEN", kITien},           {"NEIMA", kNeima},         {"CHUANHSING", kChuanHsing},
                  {"TELECODE", kTelecode}};
  bool on = false, off = false;
  while (mrv_keys::read_line(f, &raw)) {
    std::string line = mrv_keys::strip_comment(raw);
    size_t percent = line.find('%');
    if (percent == std::string::npos) continue;
    size_t colon = line.find(':', percent + 1);
    if (colon == std::string::npos) continue;
    // The name is the exact text between '%' and ':', so a blank inside it prevents a match.
    // Unknown names are passed over without a message.
    std::string name = line.substr(percent + 1, colon - percent - 1);
    if (name == "COMMON") break;
    if (name == "CM_ON") {
      if (!read_entry(&t->kd[kCmOn], &t->cm_on_mode, line, colon + 1, false)) return -1;
      on = true;
    } else if (name == "CM_OFF") {
      if (!read_entry(&t->kd[kCmOff], &t->cm_off_mode, line, colon + 1, false)) return -1;
      off = true;
    } else {
      for (const auto& m : kMethods)
        if (name == m.name && !read_entry(&t->kd[m.function], nullptr, line, colon + 1, true)) return -1;
    }
  }
  if (!on || !off) {
    cm_message("missing keyword (CM_ON|CM_OFF) in keybind.dat");
    return -1;
  }
  static const struct {
    const char* name;
    Function function;
  } kSpecials[] = {{"PG", kPG}, {"NG", kNG}, {"AS", kAS}, {"DS", kDS},
                   {"NC", kNC}, {"PC", kPC}, {"CV", kCV}, {"ER", kER}};
  // These three keys are mandatory; PG, NG, AS, DS and ER may be absent and then stay kNoKey.
  bool nc = false, pc = false, cv = false;
  while (mrv_keys::read_line(f, &raw)) {
    std::string line = mrv_keys::strip_comment(raw);
    size_t pos = 0;
    mrv_keys::skip_blanks(line, pos);
    if (pos < line.size() && line[pos] == '%') break;
    // The name stops at a blank or '=', so "NC=^N" and "NC = ^N" both give "NC".
    size_t end = line.find_first_of("= \t", pos);
    if (end == std::string::npos) end = line.size();
    std::string name = line.substr(pos, end - pos);
    // A method name here binds nothing (it must not overwrite another key).
    for (const auto& s : kSpecials) {
      if (name != s.name) continue;
      if (!find_special_key(&t->kd[s.function], line, end)) return -1;
      nc = nc || s.function == kNC;
      pc = pc || s.function == kPC;
      cv = cv || s.function == kCV;
    }
  }
  if (!nc || !pc || !cv) {
    cm_message("not enough special keys in keybind.dat");
    cm_message("missing NC, PC, or CV key");
    return -1;
  }
  return 0;
}

int keyinit(KeyTable* table) {
  std::string path = find_keybind_file();
  std::FILE* f = path.empty() ? nullptr : kit::fopenRegularFile(path.c_str());
  if (!f) {
    // With no path no open was tried, so errno is set here to give strerror a meaningful reason.
    if (path.empty()) errno = ENOENT;
    std::fprintf(stderr, "can not read keybind.dat: %s\n", std::strerror(errno));
    return -1;
  }
  int rc = keyinit_from(f, table);
  std::fclose(f);
  return rc;
}

}  // namespace mrv_zh
