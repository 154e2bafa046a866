/* The key notation of the key-binding file: one word, a sequence of keys,
 * each a code and a modifier mask.  Escapes come from _ci_CnvTbl1, modifier
 * names from _ci_CnvTbl2. */
#include <cstring>

#include "cs/morvane/keys.h"

namespace morvane {
namespace {

struct ConversionRow {
  std::string name;
  unsigned short code;
};

const char* const kNamedKeys[] = {
    "BREAK", "DOWN", "UP", "LEFT", "RIGHT", "HOME", "BACKSPACE", "FO",
    // F01 to F63 are generated below, between FO and DL.
    "DL", "IL", "DC", "IC", "EIC", "CLEAR", "EOS", "EOL", "SF", "SR", "NPAGE", "PPAGE",
    "STAB", "CTAB", "CATAB", "ENTER", "SRESET", "RESET", "PRINT", "LL", "A1", "A3", "B2",
    "C1", "C3", "BTAB", "BEG", "CANCEL", "CLOSE", "COMMAND", "COPY", "CREATE", "END", "EXIT",
    "FIND", "HELP", "MARK", "MESSAGE", "MOVE", "NEXT", "OPEN", "OPTIONS", "PREVIOUS", "REDO",
    "REFERENCE", "REFRESH", "REPLACE", "RESTART", "RESUME", "SAVE", "SBEG", "SCANCEL",
    "SCOMMAND", "SCOPY", "SCREATE", "SDC", "SDL", "SELECT", "SEND", "SEOL", "SEXIT", "SFIND",
    "SHELP", "SHOME", "SIC", "SLEFT", "SMESSAGE", "SMOVE", "SNEXT", "SOPTIONS", "SPREVIOUS",
    "SPRINT", "SREDO", "SREPLACE", "SRIGHT", "SRSUME", "SSAVE", "SSUSPEND", "SUNDO",
    "SUSPEND", "UNDO", "MOUSE"};

std::string twoDigits(int n) {
  char text[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0};
  return text;
}

// _ci_CnvTbl1: character escapes, the four groups of function keys and the
// named keys 0x101 to 0x199, matched in this order.
const std::vector<ConversionRow>& cnvTbl1() {
  static const std::vector<ConversionRow> table = [] {
    std::vector<ConversionRow> rows = {
        {"\\\\", 0x5C}, {"\\#", 0x23}, {"\\+", 0x2B}, {"\\^", 0x5E}, {"\\(", 0x28},
        {"\\)", 0x29},  {"\\b", 0x08}, {"\\d", 0x7F}, {"\\e", 0x1B}, {"\\n", 0x0A},
        {"\\r", 0x0D},  {"\\s", 0x20}, {"\\t", 0x09}};
    const char groups[] = {'F', 'B', 'L', 'R'};
    for (int g = 0; g < 4; ++g)
      for (int i = 1; i <= 16; ++i)
        rows.push_back({std::string("\\") + groups[g] + twoDigits(i),
                        static_cast<unsigned short>(0xFF00 + g * 16 + i - 1)});
    unsigned short code = 0x101;
    for (const char* name : kNamedKeys) {
      rows.push_back({std::string("\\<KEY_") + name + ">", code++});
      if (std::strcmp(name, "FO") == 0)
        for (int i = 1; i <= 63; ++i) rows.push_back({"\\<KEY_F" + twoDigits(i) + ">", code++});
    }
    return rows;
  }();
  return table;
}

// _ci_CnvTbl2: the modifier names of a parenthesised prefix.
const ConversionRow kCnvTbl2[] = {{"shift", 0x01}, {"lock", 0x02}, {"control", 0x04},
                                  {"mod1", 0x08},  {"mod2", 0x10}, {"mod3", 0x20},
                                  {"mod4", 0x40},  {"mod5", 0x80}};

bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// One key starting at word[at]; advances `at`.  `escapeEnd` receives the
// last character of an escape, 0 for other keys.
bool readEscape(const std::string& w, std::size_t* at, unsigned short* code, char* escapeEnd) {
  std::size_t i = *at;  // at the backslash
  if (i + 1 >= w.size()) {
    // A backslash that ends the word: code 0, and the word ends.
    *code = 0;
    *at = w.size();
    *escapeEnd = '\\';
    return true;
  }
  if (i + 3 < w.size() + 0 && isOctal(w[i + 1]) && isOctal(w[i + 2]) && isOctal(w[i + 3])) {
    *code = static_cast<unsigned short>((w[i + 1] - '0') * 64 + (w[i + 2] - '0') * 8 + (w[i + 3] - '0'));
    *at = i + 4;
    *escapeEnd = w[i + 3];
    return true;
  }
  if (w[i + 1] == 'x' && i + 3 < w.size() + 0 && isLowerHex(w[i + 2]) && isLowerHex(w[i + 3])) {
    *code = static_cast<unsigned short>(hexValue(w[i + 2]) * 16 + hexValue(w[i + 3]));
    *at = i + 4;
    *escapeEnd = w[i + 3];
    return true;
  }
  for (const ConversionRow& row : cnvTbl1()) {
    if (w.compare(i, row.name.size(), row.name) == 0) {
      *code = row.code;
      *at = i + row.name.size();
      *escapeEnd = row.name.back();
      return true;
    }
  }
  return false;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A plain key: an escape, a two-byte character or a printable character.
bool readPlainKey(const std::string& w, std::size_t* at, unsigned short* code, char* escapeEnd) {
  *escapeEnd = 0;
  unsigned char c = static_cast<unsigned char>(w[*at]);
  if (c == '\\') return readEscape(w, at, code, escapeEnd);
  if (c & 0x80) {
    if (*at + 1 >= w.size()) return false;  // the second byte is missing
    unsigned char second = static_cast<unsigned char>(w[*at + 1]);
    *code = c > 0xA0 ? static_cast<unsigned short>(c << 8 | second) : second;
    *at += 2;
    return true;
  }
  if (isControl(c) || c == ' ' || c == '#' || c == '(' || c == ')' || c == '+') return false;
  *code = c;
  *at += 1;
  return true;
}

bool readModifiedKey(const std::string& w, std::size_t* at, cs_keycode* key) {
  std::size_t i = *at + 1;  // past "("
  unsigned short mask = 0;
  while (true) {
    const ConversionRow* found = nullptr;
    for (const ConversionRow& row : kCnvTbl2)
      if (w.compare(i, row.name.size(), row.name) == 0) found = &row;
    if (found == nullptr) return false;
    mask |= found->code;
    i += found->name.size();
    if (i < w.size() && w[i] == '+') {
      ++i;
      continue;
    }
    break;
  }
  ++i;  // the closing parenthesis, passed over unchecked
  if (i >= w.size()) return false;
  unsigned char c = static_cast<unsigned char>(w[i]);
  if (c == '^') return false;
  unsigned short code = 0;
  char escapeEnd = 0;
  if (!readPlainKey(w, &i, &code, &escapeEnd)) return false;
  if (mask & CS_MOD_CONTROL) {
    if (escapeEnd == '\\') code = 0x1C;
    else if (escapeEnd == '^') code = 0x1E;
    else if (escapeEnd == 0 && code >= '@' && code <= '_') code -= 0x40;
    else if (escapeEnd == 0 && code >= 'a' && code <= 'z') code -= 0x60;
  }
  *key = cs_keycode{code, mask};
  *at = i;
  return true;
}

}  // namespace

bool parseKeyNotation(const std::string& w, std::vector<cs_keycode>* keys) {
  keys->clear();
  std::size_t at = 0;
  while (at < w.size()) {
    unsigned char c = static_cast<unsigned char>(w[at]);
    cs_keycode key{};
    if (c == '(') {
      if (!readModifiedKey(w, &at, &key)) return false;
    } else if (c == '^') {
      if (at + 1 >= w.size()) return false;
      unsigned char next = static_cast<unsigned char>(w[at + 1]);
      if (next >= 'a' && next <= 'z') key.code = next - 0x60;
      else if (next >= '@' && next <= '_') key.code = next - 0x40;
      else return false;
      key.mask = CS_MOD_CONTROL;
      at += 2;
    } else {
      char escapeEnd = 0;
      if (!readPlainKey(w, &at, &key.code, &escapeEnd)) return false;
    }
    keys->push_back(key);
  }
  return !keys->empty();
}

}  // namespace morvane
