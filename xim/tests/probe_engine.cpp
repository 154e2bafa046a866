// A test engine behind the real adapter: each key asks for a result record
// of a given shape, so the adapter's drawing can be checked at its limits.
//   'a'..'z'  a page of 1..26 labelled candidates ('y' 25, 'z' 26)
//   '7'       a page of 27 candidates (more than a list shows)
//   '0'       no candidates
//   '8'       status change ("probe!")
//   '9'       a status and a preedit the locale cannot read
#include <cstdio>
#include <cstring>

#include "xim/adapter/adapter.h"
#include "xim/core/engine.h"

namespace xim {

const EngineProfile kEngineProfile = {9, "probe", "Probe", false, 8, 3, 8, 8, false, false, true};
const AdapterBuild kAdapterBuild = {"off", false};

void engine_key_handler(SessionBuffer& b, int, int ch, int) {
  int count = 0;
  if (ch >= 'a' && ch <= 'z') count = ch - 'a' + 1;
  if (ch == '7') count = 27;
  for (int i = 0; i < count && i < 99; ++i) std::snprintf(b.cand[i], 8, "c%d", (i + 1) % 100);
  b.page_first = 0;
  b.page_last = count - 1;
  b.commit[0] = '\0';
  b.op = ch == '8' ? kOpStatus : kOpNone;
  if (ch == '8') std::strcpy(b.status, "probe!");
  if (ch == '9') {
    std::strcpy(b.status, "\xFF\xFF");
    std::strcpy(b.preedit, "ab\xFF" "cd");
    b.op = kOpStatus;
  } else {
    b.preedit[0] = '\0';
  }
}

bool engine_before_key(SessionBuffer&, int) { return false; }
void engine_prepare_setmode() {}
const char* engine_mode_status() { return "probe"; }

}  // namespace xim
