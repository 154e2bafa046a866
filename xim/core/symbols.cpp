/* ASCII symbols to their full-width GBK forms (row 3 of GB 2312, with the
 * space, quotes, full stop, slash and tilde taken from row 1). */
#include <cstring>

#include "xim/core/engine.h"

namespace xim {

int to_Chinese_symbols(int ch) {
  switch (ch) {
    case ' ': return 0xA1A1;
    case '"': return 0xA1E5;
    case '\'': return 0xA1E4;
    case '.': return 0xA1A3;
    case '/': return 0xA1A2;
    case '~': return 0xA1AB;
    default: break;
  }
  if (ch >= 0x21 && ch <= 0x7E) return 0xA380 + ch;
  return ch;
}

int change_symbol(int ch, int punc, char* out) {
  int c = ch & 0xFF;
  // No character, or a byte that would begin a two-byte character alone.
  if (c == 0 || c >= 0x80) {
    out[0] = '\0';
    return 1;
  }
  int code = punc == 0 ? to_Chinese_symbols(c) : c;
  if (code > 0xFF) {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    out[2] = '\0';
  } else {
    out[0] = static_cast<char>(c);
    out[1] = '\0';
  }
  return 0;
}

}  // namespace xim
