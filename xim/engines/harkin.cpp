/* The HKSCS Big5 code engine harkin: four hex digits of a Big5-HKSCS code,
 * drawn reversed while typed, committed at the fourth digit when they form
 * a code.  It reads no property file and has no punctuation mode. */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "xim/adapter/adapter.h"
#include "xim/core/engine.h"
#include "xim/engines/hex_code.h"

namespace xim {

const EngineProfile kEngineProfile = {-1, "[BIG5]", nullptr, false, 3, 0, 4, 4, false, true, false};
const AdapterBuild kAdapterBuild = {"[ASCII]", false};

namespace {

void beep_line() {
  std::printf("\a\n");
  std::fflush(stdout);
}

}  // namespace

// 0 when the bytes form a Big5-HKSCS code, else -1.  A trail byte 0x7F
// (DEL) belongs to no code.
int is_hkbig5_code(int b1, int b2) {
  bool lead = b1 >= 0x81 && b1 <= 0xFE;
  bool trail = (b2 >= 0x40 && b2 <= 0x7E) || (b2 >= 0xA1 && b2 <= 0xFE);
  return lead && trail ? 0 : -1;
}

void engine_key_handler(SessionBuffer& b, int, int ch, int) {
  b.commit[0] = '\0';
  b.op = kOpNone;
  if (ch == 8 || ch == 127) {
    if (b.pre_len > 0) {
      b.preedit[--b.pre_len] = '\0';
    } else {
      commit_key(b, ch);
    }
    return;
  }
  if (ch == 27) {
    clear_buffer(b);
    return;
  }
  if (ch < 0x80 && std::isxdigit(ch)) {
    b.preedit[b.pre_len++] = static_cast<char>(std::toupper(ch));
    b.preedit[b.pre_len] = '\0';
    if (b.pre_len < 4) return;
    int b1 = 0, b2 = 0;
    change_to_dec(b.preedit, &b1, &b2);
    if (is_hkbig5_code(b1, b2) == 0) {
      b.commit[0] = static_cast<char>(b1);
      b.commit[1] = static_cast<char>(b2);
      b.commit[2] = '\0';
      clear_buffer(b);
      b.op = kOpCommit;
    } else {
      beep_line();
      b.preedit[--b.pre_len] = '\0';
    }
    return;
  }
  if (b.pre_len > 0) {
    beep_line();
    return;
  }
  // Keys without a character, and bytes that would begin a two-byte
  // character alone, go on to the client.
  if (ch == 0 || ch >= 0x80) {
    clear_buffer(b);
    b.op = kOpForward;
    return;
  }
  commit_key(b, ch);
}

bool engine_before_key(SessionBuffer&, int) { return false; }
void engine_prepare_setmode() {}
const char* engine_mode_status() { return "[BIG5]"; }

}  // namespace xim
