/* The hanja engine (Korean readings to hanja from "hanja.ct") and, built
 * from the same source with XIM_KANJI, the kanji engine (Japanese readings
 * from "kanji.ct", engine id 5). */
#include "xim/adapter/adapter.h"
#include "xim/engines/table_handler.h"

namespace xim {

#ifdef XIM_KANJI
#define TABLE_FILE "kanji.ct"
const EngineProfile kEngineProfile = {5, "\xC8\xD5\xD3\xEF" /* 日语 */, "Kanji", true, 3, 0,
                                      15, 15, true, false, true};
static const char kReservedKey[] = "xxxx";
#else
#define TABLE_FILE "hanja.ct"
const EngineProfile kEngineProfile = {4, "\xBA\xAB\xD3\xEF" /* 韩语 */, "Hanja", true, 3, 0,
                                      15, 15, true, false, true};
static const char kReservedKey[] = "ffff";
#endif

const AdapterBuild kAdapterBuild = {"\xCE\xF7\xCE\xC4" /* 西文 */, true};

namespace {

constexpr const char kTablePath[] = "/usr/ventwin/lib/locale/zh.GBK/xim/data/" TABLE_FILE;

}  // namespace

void engine_key_handler(SessionBuffer& b, int key, int ch, int) {
  read_code_table_once(kTablePath);
  event_handle_table(b, key, ch, TableHandlerOptions{Maximum_Cans, kReservedKey});
}

bool engine_before_key(SessionBuffer&, int) { return false; }
void engine_prepare_setmode() {}
const char* engine_mode_status() { return kEngineProfile.initial_status; }

}  // namespace xim
