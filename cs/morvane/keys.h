/* Key bindings of a conversion server: the key notation, the three key
 * tables of a session, their lookup, and the key-binding file's parser. */
#ifndef CS_MORVANE_KEYS_H
#define CS_MORVANE_KEYS_H

#include <string>
#include <vector>

#include "cs/morvane/config.h"
#include "cs/records.h"

namespace morvane {

struct ci_keyfunc {
  int code;
  char* argument;  // may be null
};

// Indices of the five conversion states B, I, E, C and K.
inline constexpr int kStates = 5;

struct ci_keymacro {
  ci_keymacro* next;
  int region_type;  // 1 intermediate, 3 selection, 4 miscellaneous
  int sub_type;     // for type 4 the field type 1 or 3, else 0
  struct {
    int count;
    ci_keyfunc* functions;
  } states[kStates];
};

struct ci_keybind {
  ci_keybind* next;
  int count;
  cs_keycode* keys;
  ci_keymacro* macros;
};

struct KeyTables {
  ci_keybind* kind1[256];  // bit 15 clear, by code
  ci_keybind* kind2[64];   // bit 15 set, bit 7 clear, by the low six bits
  ci_keybind* kind3;       // bits 15 and 7 set
};

// The key sequences ci_open reports, noted while the file is read.
struct NotedKeys {
  std::vector<std::vector<cs_keycode>> onoff, on;
  std::vector<cs_keycode> first, last, next, previous;
  bool haveField[4] = {false, false, false, false};
};

// A key notation as keys; false when it is not valid.
bool parseKeyNotation(const std::string& word, std::vector<cs_keycode>* keys);

// Appends a binding to the chain its first key chooses; takes ownership.
void insertBinding(KeyTables* tables, ci_keybind* binding);
void releaseTables(KeyTables* tables);

struct Lookup {
  const ci_keymacro* entry = nullptr;  // the full match's entry, if any
  int state = 0;
  bool more = false;                   // a longer binding agrees so far
  // The functions of the full match, empty when none.
  int count() const;
  const ci_keyfunc* functions() const;
};
// Looks collected keys up for a region of `regionType` (for a field of a
// miscellaneous region, `subType` is the field's type) in `state`.
Lookup lookupKeys(const KeyTables& tables, const std::vector<cs_keycode>& keys, int regionType,
                  int subType, int state);

// Reads a key-binding file into the tables; 0, or 5 when memory ran out.
// A syntax error keeps the bindings read before it.
int parseKeyBindings(const std::string& text, const std::vector<Keyword>& keywords,
                     KeyTables* tables, NotedKeys* noted);

}  // namespace morvane

#endif
