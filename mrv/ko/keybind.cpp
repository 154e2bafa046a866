// Reader of the Korean keybind.dat.
//
//   ... lines up to the section line (containing every character of
//       "%%KRV_DEFAULT") are skipped
//   %CM_ON: <key1> ... : [F<n>] : "<label>"      mode lines
//   %CM_OFF: ...   %HEX_MODE_ON_OFF: ...
//   %AUTOMATA: ...                               ends the mode lines
//   NC = ^N = F3                                 special-key lines
//   %...                                         ends them
#include "mrv/ko/keybind.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/regular_file.h"
#include "kit/root.h"
#include "mrv/common/key_notation.h"

namespace mrv_ko {
namespace {

using mrv_keys::Notation;

// Longest path accepted, in bytes without the terminator: 255 passes, 256 is refused.
constexpr size_t kMaxPath = 255;

// The default hexadecimal-mode label, 「코드」 in UTF-8 like every other text
// of the method.
constexpr char kDefaultHexLabel[] = "\xE3\x80\x8C\xEC\xBD\x94\xEB\x93\x9C\xE3\x80\x8D";

// Keys and label of one mode line, from just after the name's ':'.
// Returns 0, or the error number after reporting it.
int find_cm_on_off_hex(KeyRecord* record, char* label, const std::string& line, size_t pos) {
  using mrv_keys::ModeLineError;
  // Parsed into a local first, so a bad line leaves the record and label as they were. Errors 13
  // and 14 share one message text, as do 15 and 16; only the number tells them apart.
  mrv_keys::ModeLine mode;
  switch (mrv_keys::read_mode_line(line, pos, kLabelSize, &mode)) {
    case ModeLineError::kNone:
      break;
    case ModeLineError::kMissingColon:
      cm_ERROR("CM keybind error: missing ':' in keybind.dat", 11);
      return 11;
    case ModeLineError::kFunctionKeyExpected:
      cm_ERROR("CM keybind error: function key expected in keybind.dat", 12);
      return 12;
    case ModeLineError::kDigitExpected:
      cm_ERROR("CM keybind error: digit expected in keybind.dat", 13);
      return 13;
    case ModeLineError::kDigitOrColonExpected:
      cm_ERROR("CM keybind error: digit expected in keybind.dat", 14);
      return 14;
    case ModeLineError::kNoOpeningQuote:
      cm_ERROR("CM keybind error: invalid mode in keybind.dat", 15);
      return 15;
    case ModeLineError::kNoClosingQuote:
      cm_ERROR("CM keybind error: invalid mode in keybind.dat", 16);
      return 16;
  }
  record->key1 = mode.key1;
  record->key2 = mode.key2;
  record->key3 = 0;
  // Copies the terminator too. read_mode_line was given kLabelSize as its cap and refuses a label
  // over kLabelSize - 1 bytes, so at most kLabelSize bytes are written.
  std::memcpy(label, mode.label.c_str(), mode.label.size() + 1);
  return 0;
}

// The one or two keys of a special-key line, from just after the name.
int find_special_key(KeyRecord* record, const std::string& line, size_t pos) {
  mrv_keys::SpecialKeys keys;
  // `pos` may still stand on blanks or the '=', which the reader skips. "NC = ^N = F3" gives key1
  // 0x0E and key2 0x8000F003.
  if (!mrv_keys::read_special_keys(line, pos, Notation::kKorean, &keys)) {
    cm_ERROR("CM keybund error: bad function key", 21);
    return 21;
  }
  record->key1 = keys.first;
  // A missing second key is stored as kNoKey here, whereas a mode line without one stores 0.
  record->key2 = keys.has_second ? keys.second : kNoKey;
  record->key3 = 0;
  return 0;
}

// MRV_PATH is used as given; only the default path goes through kit::rooted. The caller closes the
// stream, or on null reports errno.
std::FILE* open_keybind_file() {
  std::string path;
  if (const char* dir = std::getenv("MRV_PATH"))
    path = std::string(dir) + "/keybind.dat";
  else
    path = kit::rooted("/usr/lib/mrv/ko.UTF-8/keybind.dat");
  if (path.size() > kMaxPath) {
    // No system call has failed at this point, so errno is set by hand for keyinit's message.
    errno = ENAMETOOLONG;
    return nullptr;
  }
  return kit::fopenRegularFile(path.c_str());
}

}  // namespace

void cm_ERROR(const char* message, long number) {
  // Character 7 is the ASCII bell, sounded by a terminal after the number.
  std::fprintf(stderr, "libmrv: %s %ld %c\n", message, number, 7);
}

KeyBindings& key_bindings() {
  static KeyBindings bindings;
  return bindings;
}

// Reads `f` in one forward pass, mode lines before special keys, and leaves closing it to the
// caller. Values go straight into `*b`, so a return of -1 can leave it partly filled.
int keyinit_from(std::FILE* f, KeyBindings* b) {
  if (!mrv_keys::skip_to_section(f, "%%KRV_DEFAULT")) {
    cm_ERROR("CM keybind error: no KRV_DEFAULT in keybind.dat", 1);
    return -1;
  }

  std::string raw;
  bool have_on = false, have_off = false, have_hex = false, have_automata = false;
  // The flag is tested before reading, so the line after %AUTOMATA stays in the stream for the
  // special-key loop.
  while (!have_automata && mrv_keys::read_line(f, &raw)) {
    std::string line = mrv_keys::strip_comment(raw);
    size_t percent = line.find('%');
    if (percent == std::string::npos) continue;
    size_t colon = line.find(':', percent + 1);
    if (colon == std::string::npos) continue;
    // The name must match exactly: "%CM_ON:" has its colon at 6 and yields "CM_ON", but a blank
    // before the colon makes the line an ignored one. A repeated name overwrites the earlier
    // binding.
    std::string name = line.substr(percent + 1, colon - percent - 1);
    int rc = 0;
    if (name == "CM_ON") {
      rc = find_cm_on_off_hex(&b->cm_on, b->cm_on_mode, line, colon + 1);
      have_on = rc == 0;
    } else if (name == "CM_OFF") {
      rc = find_cm_on_off_hex(&b->cm_off, b->cm_off_mode, line, colon + 1);
      have_off = rc == 0;
    } else if (name == "HEX_MODE_ON_OFF") {
      rc = find_cm_on_off_hex(&b->hex_on, b->hex_on_mode, line, colon + 1);
      have_hex = rc == 0;
    } else if (name == "AUTOMATA") {
      have_automata = true;
    }
    if (rc != 0) return -1;
  }
  // The hexadecimal mode line is optional: without it the keys are ^X (0x58 with bit 0x40 flipped
  // is 0x18) and F12.
  if (!have_hex) {
    b->hex_on = KeyRecord{0x18, mrv_keys::top_func(12), 0};
    std::memcpy(b->hex_on_mode, kDefaultHexLabel, sizeof kDefaultHexLabel);
  }
  if (!have_automata || !have_on || !have_off) {
    cm_ERROR("CM keybind error: missing keywords (CM_ON, CM_OFF, AUTOMATA, HEX_MODE_ON_OFF)", 2);
    return -1;
  }

  // Each name is tied to its record inside `*b`; all eight must appear, in any order.
  struct Special {
    const char* name;
    KeyRecord* record;
    bool seen;
  } specials[] = {{"PG", &b->pg, false}, {"NG", &b->ng, false}, {"AS", &b->as, false},
                  {"DS", &b->ds, false}, {"NC", &b->nc, false}, {"PC", &b->pc, false},
                  {"SC", &b->sc, false}, {"CM", &b->co, false}};
  while (mrv_keys::read_line(f, &raw)) {
    std::string line = mrv_keys::strip_comment(raw);
    size_t pos = 0;
    mrv_keys::skip_blanks(line, pos);
    if (pos < line.size() && line[pos] == '%') break;
    size_t end = line.find_first_of("= \t", pos);
    // Empty and comment-only lines give an empty name, which matches no entry and is passed over
    // like an unknown one.
    if (end == std::string::npos) end = line.size();
    std::string name = line.substr(pos, end - pos);
    for (Special& s : specials) {
      if (name != s.name) continue;
      if (find_special_key(s.record, line, end) != 0) return -1;
      // Set only after the keys parsed. A later line of the same name replaces the keys.
      s.seen = true;
    }
  }
  for (const Special& s : specials) {
    if (!s.seen) {
      cm_ERROR("CM keybind error: not enough special keys in keybind.dat", 4);
      return -1;
    }
  }
  return 0;
}

int keyinit(KeyBindings* bindings) {
  std::FILE* f = open_keybind_file();
  if (!f) {
    std::fprintf(stderr, "can not read keybind.dat: %s\n", std::strerror(errno));
    return -1;
  }
  int rc = keyinit_from(f, bindings);
  std::fclose(f);
  return rc;
}

}  // namespace mrv_ko
