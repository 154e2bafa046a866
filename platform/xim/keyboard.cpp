/* Key names to X key events and back to keysym and text, after the rules of
 * XLookupString: Shift picks the second keysym, Control turns '@' to '_'
 * and letters into control codes, keys without Latin-1 keysyms have no text. */
#include "platform/xim/keyboard.h"

#include <X11/keysym.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace imvsrv {
namespace {

// Unshifted and shifted characters of the US layout's character keys.
constexpr const char* kShiftPairs[] = {
    "1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+",
    "[{", "]}", "\\|", ";:", "'\"", ",<", ".>", "/?", "`~", "  "};

struct NamedKey {
  const char* name;
  KeySym keysym;
  const char* text;
};

constexpr NamedKey kNamedKeys[] = {
    {"space", XK_space, " "},      {"BackSpace", XK_BackSpace, "\b"},
    {"Tab", XK_Tab, "\t"},         {"Return", XK_Return, "\r"},
    {"Escape", XK_Escape, "\033"}, {"Delete", XK_Delete, "\177"},
    {"Henkan_Mode", XK_Henkan_Mode, ""}, {"Muhenkan", XK_Muhenkan, ""},
    {"Romaji", XK_Romaji, ""},     {"Eisu_toggle", XK_Eisu_toggle, ""},
    {"Shift_L", XK_Shift_L, ""},   {"Control_L", XK_Control_L, ""},
    {"Caps_Lock", XK_Caps_Lock, ""}, {"Left", XK_Left, ""},
    {"Right", XK_Right, ""},       {"Up", XK_Up, ""},
    {"Down", XK_Down, ""},         {"Home", XK_Home, ""},
    {"Undo", XK_Undo, ""},         {"Help", XK_Help, ""},
    {"Cancel", XK_Cancel, ""},     {"KP_Space", XK_KP_Space, " "},
    {"KP_Tab", XK_KP_Tab, "\t"},   {"KP_F1", XK_KP_F1, ""},
    {"KP_F4", XK_KP_F4, ""},       {"F1", XK_F1, ""},
    {"F2", XK_F2, ""},             {"F3", XK_F3, ""},
    {"F4", XK_F4, ""},             {"F5", XK_F5, ""},
    {"F6", XK_F6, ""},             {"F7", XK_F7, ""},
    {"F8", XK_F8, ""},             {"F9", XK_F9, ""},
    {"F10", XK_F10, ""},           {"F11", XK_F11, ""},
    {"F12", XK_F12, ""},           {"F35", XK_F35, ""},
};

std::string control_text(KeySym keysym, const std::string& text) {
  if (keysym == XK_space || keysym == XK_at || keysym == XK_2) return std::string(1, '\0');
  if (keysym >= XK_at && keysym <= XK_asciitilde && std::isalpha(static_cast<int>(keysym)))
    return std::string(1, static_cast<char>(keysym & 0x1F));
  if (keysym >= XK_bracketleft && keysym <= XK_underscore)
    return std::string(1, static_cast<char>(keysym & 0x1F));
  return text;
}

}  // namespace

unsigned Keyboard::keycode_for(const Key& key) {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].plain == key.plain && keys_[i].text_plain == key.text_plain) return 8 + i;
  keys_.push_back(key);
  return 8 + keys_.size() - 1;
}

std::optional<KeyStroke> Keyboard::parse(const std::string& spec) {
  KeyStroke stroke;
  std::string name = spec;
  for (;;) {
    if (name.size() > 2 && name[1] == '-' && std::strchr("CSA", name[0])) {
      stroke.state |= name[0] == 'C' ? ControlMask : name[0] == 'S' ? ShiftMask : Mod1Mask;
      name.erase(0, 2);
      continue;
    }
    break;
  }
  if (name.rfind("nosym:", 0) == 0 && name.size() == 7) {
    stroke.keycode = keycode_for({NoSymbol, NoSymbol, name.substr(6), name.substr(6)});
    return stroke;
  }
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) {
      if (std::isupper(c)) stroke.state |= ShiftMask;
      char lower = static_cast<char>(std::tolower(c));
      char upper = static_cast<char>(std::toupper(c));
      stroke.keycode = keycode_for({static_cast<KeySym>(lower), static_cast<KeySym>(upper),
                                    std::string(1, lower), std::string(1, upper)});
      return stroke;
    }
    for (const char* pair : kShiftPairs) {
      if (pair[0] == name[0] || pair[1] == name[0]) {
        if (pair[1] == name[0] && pair[0] != pair[1]) stroke.state |= ShiftMask;
        stroke.keycode = keycode_for({static_cast<KeySym>(pair[0]), static_cast<KeySym>(pair[1]),
                                      std::string(1, pair[0]), std::string(1, pair[1])});
        return stroke;
      }
    }
    return std::nullopt;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) {
      stroke.keycode = keycode_for({key.keysym, key.keysym, key.text, key.text});
      return stroke;
    }
  }
  if (name.rfind("0x", 0) == 0 && name.size() > 2) {
    char* end = nullptr;
    unsigned long value = std::strtoul(name.c_str() + 2, &end, 16);
    if (*end != '\0') return std::nullopt;
    stroke.keycode = keycode_for({value, value, "", ""});
    return stroke;
  }
  return std::nullopt;
}

int Keyboard::translate(const XKeyEvent& event, char* text, int size, KeySym* keysym) const {
  if (event.keycode < 8 || event.keycode - 8 >= keys_.size()) {
    *keysym = NoSymbol;
    if (size > 0) text[0] = '\0';
    return 0;
  }
  const Key& key = keys_[event.keycode - 8];
  bool shift = (event.state & ShiftMask) != 0;
  *keysym = shift ? key.shifted : key.plain;
  std::string out = shift ? key.text_shifted : key.text_plain;
  if (event.state & ControlMask) out = control_text(*keysym, out);
  int n = static_cast<int>(out.size());
  if (n > size) n = size;
  if (n > 0) std::memcpy(text, out.data(), static_cast<size_t>(n));
  if (n < size) text[n] = '\0';
  return n;
}

}  // namespace imvsrv
