/* The code-point engines unicode (XIM_UNICODE: four hex digits of a Unicode
 * code point, committed as GBK through "U_G.MAP") and gavrel (four hex
 * digits of a GBK code). */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "xim/adapter/adapter.h"
#include "xim/core/engine.h"
#include "xim/engines/hex_code.h"
#ifdef XIM_UNICODE
#include "xim/engines/u_g_map.h"
#endif

namespace xim {

#ifdef XIM_UNICODE
const EngineProfile kEngineProfile = {2, "UNIC", "Unicode", false, 3, 0, 4, 4, true, false, true};
#else
const EngineProfile kEngineProfile = {1, "\xC4\xDA\xC2\xEB" /* 内码 */, "GBK Code", false, 3, 0,
                                      4, 4, true, false, true};
#endif
const AdapterBuild kAdapterBuild = {"\xCE\xF7\xCE\xC4" /* 西文 */, true};

// 1 when the four digits spell a GBK two-byte code; beeps otherwise.
int is_gbk_key(const char* digits) {
  int b1 = 0, b2 = 0;
  if (!change_to_dec(digits, &b1, &b2) || b2 == 0x7F) {
    beep();
    return 0;
  }
  if (b1 >= 0x81 && b1 <= 0xFE && b2 >= 0x40 && b2 <= 0xFE) return 1;
  beep();
  return 0;
}

void engine_key_handler(SessionBuffer& b, int, int ch, int) {
  if (ch == im.del_char_key) {
    if (b.pre_len == 0) {
      commit_key(b, ch);
    } else {
      b.preedit[--b.pre_len] = '\0';
      b.commit[0] = '\0';
      b.op = kOpNone;
    }
    return;
  }
  if (ch != 0 && ch == im.del_str_key) {
    discard_input(b);
    return;
  }
  if (!std::isxdigit(ch) || ch >= 0x80) {
    handle_symbol(b, ch);
    return;
  }
  b.preedit[b.pre_len++] = static_cast<char>(ch);
  b.preedit[b.pre_len] = '\0';
  b.commit[0] = '\0';
  b.op = kOpNone;
  if (b.pre_len < 4) return;
#ifdef XIM_UNICODE
  char code[5];
  search_gbk_code(b.preedit, code);
#else
  const char* code = b.preedit;
#endif
  if (is_gbk_key(code)) {
    int b1 = 0, b2 = 0;
    change_to_dec(code, &b1, &b2);
    b.commit[0] = static_cast<char>(b1);
    b.commit[1] = static_cast<char>(b2);
    b.commit[2] = '\0';
    b.op = kOpCommit;
  }
  clear_buffer(b);
}

bool engine_before_key(SessionBuffer&, int) { return false; }
void engine_prepare_setmode() {}
const char* engine_mode_status() { return kEngineProfile.initial_status; }

}  // namespace xim
