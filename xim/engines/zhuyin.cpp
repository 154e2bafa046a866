/* The zhuyin engine: keys of the zhuyin keyboard show their bopomofo
 * symbols, a tone key ends the syllable, and its pinyin spelling is looked
 * up in "zhuyin.ct". */
#include "xim/adapter/adapter.h"
#include "xim/engines/table_handler.h"
#include "xim/engines/zhuyin_keys.h"

namespace xim {

// Collects zhuyin keys into a syllable and searches for it at the tone key. While no_list is 1,
// phonetic_key adds one byte to keys and two to the preedit; a tone key then leads through
// convert2pinyin, find_candidate and show_first_page, which opens the list (no_list 0) or, for a
// lone candidate, commits it. While the list is open, letters and digits choose from it instead.
const EngineProfile kEngineProfile = {3, "\xD7\xA2\xD2\xF4" /* 注音 */, "Zhu Yin", true, 3, 0,
                                      8, 4, true, false, true};
const AdapterBuild kAdapterBuild = {"\xCE\xF7\xCE\xC4" /* 西文 */, true};

namespace {

constexpr const char kTablePath[] = "/usr/ventwin/lib/locale/zh.GBK/xim/data/zhuyin.ct";
constexpr int kPreeditBytes = 8;  // four symbols

void empty_page(SessionBuffer& b) {
  b.page_first = 1;
  b.page_last = 0;
}

void remove_symbol(SessionBuffer& b) {
  if (b.key_len > 0) b.keys[--b.key_len] = '\0';
  b.pre_len = b.pre_len >= 2 ? b.pre_len - 2 : 0;
  b.preedit[b.pre_len] = '\0';
}

void phonetic_key(SessionBuffer& b, int ch) {
  b.commit[0] = '\0';
  b.op = kOpNone;
  // The tone symbol needs a place as well: after four symbols without a tone, a tone key only
  // beeps until one is deleted.
  if (b.pre_len >= kPreeditBytes) {
    beep();
    return;
  }
  int index = get_zhytab_index(ch);
  if (index < 0) {
    if (b.key_len == 0) {
      commit_key(b, ch);
    } else {
      beep();
    }
    return;
  }
  b.keys[b.key_len++] = static_cast<char>(ch);
  b.keys[b.key_len] = '\0';
  b.preedit[b.pre_len++] = static_cast<char>(zhytab[index].gbk >> 8);
  b.preedit[b.pre_len++] = static_cast<char>(zhytab[index].gbk & 0xFF);
  b.preedit[b.pre_len] = '\0';
  if (!is_tone_key(ch)) {
    b.no_list = 1;
    return;
  }
  char pinyin[kPinyinKeySize];
  convert2pinyin(pinyin, b.keys);
  im.table.find_candidate(pinyin, &b.first, &b.last);
  // The typed symbols stay, tone included, and no_list stays 1, so the syllable can be corrected
  // with the delete key.
  if (b.last < b.first) {
    beep();
    return;
  }
  int shown = show_first_page(b, Maximum_Cans);
  if (shown > 1) {
    b.no_list = 0;
  } else if (shown == 1) {
    commit_text(b, b.cand[0]);
  } else {
    remove_symbol(b);
    beep();
  }
}

}  // namespace

void engine_key_handler(SessionBuffer& b, int, int ch, int) {
  read_code_table_once(kTablePath);
  if (ch == im.del_char_key) {
    if (b.key_len == 0) {
      commit_key(b, ch);
      return;
    }
    remove_symbol(b);
    if (b.key_len == 0) clear_buffer(b);
    b.no_list = 1;
    empty_page(b);  // the shown page belongs to the syllable just changed
    b.commit[0] = '\0';
    b.op = kOpNone;
    return;
  }
  if (ch != 0 && ch == im.del_str_key) {
    discard_input(b);
    return;
  }
  if (b.no_list == 1 && ((ch >= 0x20 && ch <= 0x3B) || (ch >= 'a' && ch <= 'z'))) {
    phonetic_key(b, ch);
    return;
  }
  // The same key changes its meaning with no_list: 'a' adds the symbol for "m" while typing, but
  // picks candidate 0 once the list is open.
  if (b.no_list == 0 && ch >= 'a' && ch <= 'z') {
    if (!select_candidate(b, ch - 'a')) handle_symbol(b, ch);
    return;
  }
  if (!handle_list_keys(b, ch, Maximum_Cans)) handle_symbol(b, ch);
}

bool engine_before_key(SessionBuffer&, int) { return false; }
void engine_prepare_setmode() {}
const char* engine_mode_status() { return kEngineProfile.initial_status; }

}  // namespace xim
