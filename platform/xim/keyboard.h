/* The stand-in server's keyboard: key names of a test script become X key
 * events, and events become keysym and text the way XLookupString does it
 * for a US layout. */
#ifndef PLATFORM_XIM_KEYBOARD_H
#define PLATFORM_XIM_KEYBOARD_H

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace imvsrv {

struct KeyStroke {
  unsigned keycode = 0;
  unsigned state = 0;
};

class Keyboard {
 public:
  // "a", "A", "!", "C-n", "A-S-1", "F9", "BackSpace", "0x1005ff10",
  // "nosym:a" (a key with keysym 0 and text "a"); nullopt for an unknown name.
  std::optional<KeyStroke> parse(const std::string& spec);
  // Fills text (NUL-terminated when room) and keysym; returns the text length.
  int translate(const XKeyEvent& event, char* text, int size, KeySym* keysym) const;

 private:
  struct Key {
    KeySym plain;
    KeySym shifted;
    std::string text_plain;
    std::string text_shifted;
  };
  unsigned keycode_for(const Key& key);
  std::vector<Key> keys_;
};

}  // namespace imvsrv

#endif
