/* Loading a code table, and typing, deleting, selecting and paging against
 * it, for the hanja, kanji, zhuyin and full-pinyin engines. */
#include "xim/engines/table_handler.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kit/root.h"

namespace xim {
namespace {

// Turns keystrokes into a search of im.table and a page of candidates. event_handle_table sorts
// the keys: small letters go to type_letter, deletion to delete_one, choosing and paging to
// handle_list_keys, the rest to handle_symbol. The state is in the SessionBuffer: keys is the text
// searched, first to last the matches (none when last < first), page_first to page_last the part
// shown, and no_list is 0 while a candidate may be chosen. After a new search show_first_page must
// run, since the page is cut from first and last.
void remove_last_key(SessionBuffer& b) {
  if (b.key_len > 0) b.keys[--b.key_len] = '\0';
  if (b.pre_len > 0) b.preedit[--b.pre_len] = '\0';
}

void search_keys(SessionBuffer& b) { im.table.find_candidate(b.keys, &b.first, &b.last); }

void delete_one(SessionBuffer& b, int ch, int page_size) {
  if (b.pre_len == 0) {
    commit_key(b, ch);
    return;
  }
  if (static_cast<unsigned char>(b.preedit[b.pre_len - 1]) == 0xFF) {
    b.preedit[--b.pre_len] = '\0';
  } else {
    // Each key appended exactly one byte to the preedit; take back that byte.
    remove_last_key(b);
  }
  if (b.key_len == 0) clear_buffer(b);
  if (b.pre_len > 0) {
    // type_letter puts the same byte into keys and preedit, so the preedit can serve as the search
    // key. A single match left after a deletion is not committed, unlike in type_letter.
    im.table.find_candidate(b.preedit, &b.first, &b.last);
    if (show_first_page(b, page_size) > 1) b.no_list = 0;
  }
  b.commit[0] = '\0';
  b.op = kOpNone;
}

void type_letter(SessionBuffer& b, int ch, int page_size) {
  b.commit[0] = '\0';
  if (b.key_len >= kEngineProfile.keys_limit || b.pre_len >= kEngineProfile.preedit_limit) {
    beep();
    b.op = kOpNone;
    return;
  }
  b.keys[b.key_len++] = static_cast<char>(ch);
  b.keys[b.key_len] = '\0';
  search_keys(b);
  // Nothing fits the longer key, so the byte is taken back. A first key goes to commit_key
  // instead; otherwise the old keys are searched again, because the failed search left an empty
  // range in first and last. If "ni" is typed and "nix" has no match, keys returns to "ni".
  if (b.last < b.first) {
    b.keys[--b.key_len] = '\0';
    if (b.key_len == 0) {
      commit_key(b, ch);
      return;
    }
    beep();
    search_keys(b);
  } else {
    b.preedit[b.pre_len++] = static_cast<char>(ch);
    b.preedit[b.pre_len] = '\0';
  }
  int shown = show_first_page(b, page_size);
  if (shown > 1) {
    b.no_list = 0;
    b.op = kOpNone;
  } else if (shown == 1) {
    commit_text(b, b.cand[0]);
  } else {
    remove_last_key(b);
    beep();
    b.op = kOpNone;
  }
}

}  // namespace

void read_code_table_once(const char* table_path) {
  static bool tried = false;
  if (tried) return;
  tried = true;
  std::string path = kit::rooted(table_path);
  CodeTable::Load rc = im.table.load(path);
  if (rc != CodeTable::Load::kOk && rc != CodeTable::Load::kCannotOpen)
    std::fprintf(stderr, "%s: not a sound code table; not loaded\n", path.c_str());
}

int show_first_page(SessionBuffer& b, int page_size) {
  first_page(b.first, b.last, page_size, &b.page_pos, &b.page_first, &b.page_last);
  return make_selections(im.table, b.cand, kEngineProfile.cand_block, &b.page_first, &b.page_last, 0, 0);
}

bool select_candidate(SessionBuffer& b, int index) {
  // index counts from page_first: on a page from 11 to 15, index 4 is accepted and 5 refused,
  // since 15 - 11 < 5.
  if (b.no_list != 0 || index < 0 || b.page_last - b.page_first < index) return false;
  commit_text(b, b.cand[index]);
  return true;
}

bool handle_list_keys(SessionBuffer& b, int ch, int page_size) {
  if (ch == ' ') {
    if (!select_candidate(b, 0)) handle_symbol(b, ch);
    return true;
  }
  if (ch >= 'A' && ch <= 'Z') {
    if (!select_candidate(b, ch - 'A')) handle_symbol(b, ch);
    return true;
  }
  if (ch >= '0' && ch <= '9') {
    if (!select_candidate(b, ch == '0' ? 9 : ch - '1')) handle_symbol(b, ch);
    return true;
  }
  // The test for 0 keeps a key without a character from matching a paging key that is itself 0.
  bool down = ch == 14 || (ch != 0 && ch == im.pagedown_key);
  bool up = ch == 16 || (ch != 0 && ch == im.pageup_key);
  if (down || up) {
    if (b.no_list != 0) {
      handle_symbol(b, ch);
      return true;
    }
    // This call takes last before first, for the search and for the page, the reverse of
    // first_page.
    move_search_pointer(&b.page_pos, &b.last, &b.first, &b.page_last, &b.page_first, down, page_size);
    make_selections(im.table, b.cand, kEngineProfile.cand_block, &b.page_first, &b.page_last, 0, 0);
    b.commit[0] = '\0';
    b.op = kOpNone;
    return true;
  }
  return false;
}

void event_handle_table(SessionBuffer& b, int, int ch, const TableHandlerOptions& options) {
  if (ch == im.del_char_key) {
    delete_one(b, ch, options.page_size);
    return;
  }
  if (ch != 0 && ch == im.del_str_key) {
    discard_input(b);
    return;
  }
  if (options.reserved_key && ch == 12 && b.key_len == 0) {
    im.table.find_candidate(options.reserved_key, &b.first, &b.last);
    show_first_page(b, options.page_size);
    b.no_list = 0;
    b.commit[0] = '\0';
    b.op = kOpNone;
    return;
  }
  if (ch >= 'a' && ch <= 'z') {
    type_letter(b, ch, options.page_size);
    return;
  }
  if (!handle_list_keys(b, ch, options.page_size)) handle_symbol(b, ch);
}

}  // namespace xim
