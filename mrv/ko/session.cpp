// Key handling of the Korean method.  Every call hands out the session's
// result records in order; texts of commits live in the session's commit
// buffers and stay valid until the next call on the session.
#include "mrv/ko/session.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mrv/ko/codeconv.h"
#include "mrv/ko/hanja_dict.h"
#include "mrv/ko/keybind.h"
#include "mrv/ko/special_chars.h"

namespace mrv_ko {
namespace {

// Turns one client event into a chain of result records. handle_event restarts the record and
// commit counters, then dispatches; keys go through do_cm_simple_events, which tries the modes in
// a fixed order and ends in feed_key, where the automaton's step is merged into the preedit. The
// mode flags, the preedit and the candidate list in the Session are shared by these steps:
// hexadecimal input keeps its digits in the preedit, and hanja, menu and character lists take
// turns in the one list. The bindings must have been read by keyinit first.
const KeyBindings& keys() { return key_bindings(); }

// The key file may bind one key to several functions, so a key can satisfy more than one of these
// tests; the order in do_cm_simple_events then decides.
bool is_nc(uint32_t k) { return keys().nc.matches(k); }
bool is_pc(uint32_t k) { return keys().pc.matches(k); }
bool is_ds(uint32_t k) { return keys().ds.matches(k); }
bool is_sc(uint32_t k) { return keys().sc.matches(k); }
bool is_co(uint32_t k) { return keys().co.matches(k); }
bool is_ng(uint32_t k) { return keys().ng.matches(k); }
bool is_pg(uint32_t k) { return keys().pg.matches(k); }
bool is_as(uint32_t k) { return keys().as.matches(k); }
bool is_cm_off(uint32_t k) { return keys().cm_off.matches(k); }
bool is_hex(uint32_t k) { return keys().hex_on.matches(k); }

bool no_mode(const Session* s) {
  return !(s->hanja_list || s->step || s->menu || s->menu_chars || s->hex);
}

// next_cm_env: the next free result record, chained after the previous one.
cm_env* next_cm_env(Session* s) {
  // When the records run out, callers still get a writable record, but it is not linked into the
  // chain, so the client does not see it.
  if (s->records_used >= kResultRecords) {
    cm_ERROR("error: no more cm_env struct left\n", s->number);
    s->scratch = cm_env{};
    return &s->scratch;
  }
  cm_env* r = &s->records[s->records_used];
  *r = cm_env{};
  if (s->records_used > 0) s->records[s->records_used - 1].next = r;
  ++s->records_used;
  return r;
}

cm_env* add(Session* s, uint16_t op) {
  cm_env* r = next_cm_env(s);
  r->ce_op = op;
  return r;
}

// Once the buffers are used up, further commits share scratch_text and overwrite one another.
char* next_commit_buffer(Session* s) {
  if (s->commits_used >= kCommitBuffers) return s->scratch_text;
  return s->commits[s->commits_used++];
}

// The text is copied, cut to kTextCap - 1 bytes to leave room for the NUL, so the caller may clear
// or free its source right afterwards.
void add_commit_text(Session* s, const char* text, size_t n) {
  char* buf = next_commit_buffer(s);
  n = std::min(n, kTextCap - 1);
  std::memcpy(buf, text, n);
  buf[n] = '\0';
  add(s, CE_COMMIT)->ce_string = buf;
}

// The record points at the label itself, which must outlive the call; the callers pass labels from
// the process-wide bindings.
void add_simple_mode(Session* s, const char* label) {
  add(s, CE_SIMPLE_MODE)->ce_string = const_cast<char*>(label);
}

// Leaves the automaton alone: a caller that wants the next key to start a new syllable must also
// call auto_init.
void clear_preedit(Session* s) {
  s->preedit_len = 0;
  s->preedit[0] = '\0';
  s->key_count = 0;
  s->composing = 0;
}

// do_cm_commit: the preedit as CE_COMMIT, or CE_NOOP when it is empty.
void do_cm_commit(Session* s, bool reset_automaton) {
  if (s->preedit_len == 0) {
    add(s, CE_NOOP);
  } else {
    add_commit_text(s, s->preedit, static_cast<size_t>(s->preedit_len));
    clear_preedit(s);
  }
  if (reset_automaton) auto_init(&s->automaton);
}

// create_env_interm: the preedit as CE_INTERM.
void create_env_interm(Session* s) {
  // The record borrows the live preedit and attribute buffers, so a later change in the same call
  // shows through it.
  cm_env* r = add(s, CE_INTERM);
  r->ce_value = -1;
  r->ce_text = s->preedit;
  r->ce_attr = s->attr;
  r->ce_interm_a = 1;
  r->ce_interm_b = 1;
}

void set_preedit(Session* s, const char* text, size_t n) {
  n = std::min(n, kTextCap - 1);
  std::memcpy(s->preedit, text, n);
  std::memset(s->attr, 1, n);
  s->preedit[n] = '\0';
  s->attr[n] = 0;
  s->preedit_len = static_cast<int>(n);
}

// Replaces as many bytes at the end of the preedit as the candidate has; a
// candidate longer than the preedit replaces all of it.
void replace_tail(Session* s, const char* candidate) {
  size_t n = std::strlen(candidate);
  // A 6-byte preedit and a 3-byte candidate keep the first 3 bytes; a 9-byte candidate keeps none.
  size_t keep = static_cast<size_t>(s->preedit_len) > n ? static_cast<size_t>(s->preedit_len) - n : 0;
  // Takes effect only with keep at 0, since otherwise keep + n is the old preedit length, which
  // already fits.
  if (keep + n >= kTextCap) n = kTextCap - 1 - keep;
  std::memcpy(s->preedit + keep, candidate, n);
  std::memset(s->attr + keep, 1, n);
  s->preedit_len = static_cast<int>(keep + n);
  s->preedit[s->preedit_len] = '\0';
  s->attr[s->preedit_len] = 0;
}

void record_key(Session* s, uint32_t key) {
  // When full, the oldest key is dropped, so the array holds the latest kMaxKeys keys in typing
  // order.
  if (s->key_count == kMaxKeys) {
    std::memmove(s->keys, s->keys + 1, sizeof s->keys[0] * (kMaxKeys - 1));
    --s->key_count;
  }
  s->keys[s->key_count++] = key;
}

// do_cm_interm: merges one automaton step into the preedit.
void do_cm_interm(Session* s) {
  Automaton& a = s->automaton;
  int pos = s->preedit_len;
  // The syllable still being composed sits in the last 3 bytes (one hangul syllable in UTF-8). It
  // is taken off first, because the automaton hands it back finished in output or changed in
  // composing: a length of 6 restarts at 3.
  if (s->composing) {
    pos = pos >= 3 ? pos - 3 : 0;
    s->composing = 0;
  }
  auto append = [&](unsigned char b) {
    // Bytes past this bound are dropped silently, which keeps room for the terminator.
    if (pos < static_cast<int>(kTextCap) - 4) {
      s->preedit[pos] = static_cast<char>(b);
      s->attr[pos] = 1;
      ++pos;
    }
  };
  const unsigned char* out = reinterpret_cast<const unsigned char*>(a.output);
  for (; *out; ++out) {
    unsigned char b = *out;
    if (b >= 0x80) {
      append(b);
    } else if ((b == 0x08 || b == 0x7F) && pos > 0) {
      // feed_key has already recorded the backspace itself, so a count below 2 means there is no
      // earlier key to undo. With 5 recorded keys the first 3 are replayed and 3 remain.
      if (s->key_count < 2) {
        s->key_count = 0;
      } else {
        // Replay the syllable's keys without the deleted one and the backspace.
        auto_init(&a);
        for (int i = 0; i < s->key_count - 2; ++i)
          automata(static_cast<unsigned char>(s->keys[i]), &a);
        s->key_count -= 2;
      }
      // Takes one whole syllable off; whatever the replay left in composing is put back at the end
      // of the method.
      pos = pos >= 3 ? pos - 3 : 0;
    } else if ((b == 0x0D || b == 0x0A) && pos > 0) {
      // do_cm_commit works from preedit_len, so the local position is stored first. The line end
      // then goes out as a commit of its own, after the text.
      s->preedit_len = pos;
      s->preedit[pos] = '\0';
      add(s, CE_INTERM_DONE);
      do_cm_commit(s, true);
      char c = static_cast<char>(b);
      add_commit_text(s, &c, 1);
      return;
    } else {
      // Other ASCII bytes end the composition and are committed together with the text before
      // them. A backspace or line end with nothing before it also lands here and reaches the
      // client as a plain byte.
      append(b);
      s->preedit_len = pos;
      s->preedit[pos] = '\0';
      add(s, CE_INTERM_DONE);
      do_cm_commit(s, true);
      return;
    }
  }
  if (a.output[0]) {
    if (!a.composing[0]) {
      s->key_count = 0;
    } else {
      // Keys of finished syllables are no longer needed for replay: with 4 keys and 2 filled
      // slots, the last 2 move to the front.
      int n = filled_slots(a);
      if (n < s->key_count) {
        std::memmove(s->keys, s->keys + (s->key_count - n), sizeof s->keys[0] * static_cast<size_t>(n));
        s->key_count = n;
      }
    }
  }
  // At the limit the finished text is committed if a syllable is still to be added; without one,
  // it may stand exactly at the limit. The automaton is not reset, so the syllable in progress
  // carries on in the emptied preedit.
  if ((pos >= s->preedit_limit && a.composing[0]) || pos > s->preedit_limit) {
    add_commit_text(s, s->preedit, static_cast<size_t>(pos));
    add(s, CE_INTERM_DONE);
    pos = 0;
  }
  for (const char* c = a.composing; *c; ++c) append(static_cast<unsigned char>(*c));
  // Tells the next step that the last 3 bytes are provisional.
  s->composing = a.composing[0] != 0;
  s->preedit_len = pos;
  s->preedit[pos] = '\0';
  s->attr[pos] = 0;
  create_env_interm(s);
}

void feed_key(Session* s, uint32_t key) {
  // A function key that nothing is bound to is not text.
  if (key > 0xFF) {
    add(s, CE_NOOP);
    return;
  }
  // The key is recorded before the automaton runs because the backspace branch of do_cm_interm
  // counts it.
  record_key(s, key);
  automata(static_cast<unsigned char>(key), &s->automaton);
  do_cm_interm(s);
}

// Allocated with malloc because free_selection releases list entries with free; null when memory
// runs out.
char* copy_text(const std::string& t) {
  char* p = static_cast<char*>(std::malloc(t.size() + 1));
  if (p) std::memcpy(p, t.c_str(), t.size() + 1);
  return p;
}

bool add_to_list(Session* s, const std::string& text) {
  if (s->list_count >= kListSlots) return false;
  char* p = copy_text(text);
  if (!p) return false;
  s->list[s->list_count++] = p;
  return true;
}

// Hanja of the preedit word from the user and then the system dictionary.
void collect_hanja(Session* s) {
  char euc[kTextCap];
  // The dictionaries are keyed by EUC-KR, so a preedit that does not convert has no candidates.
  if (s->preedit_len <= 1 || utfs2eucs(euc, sizeof euc, s->preedit) == 0) return;
  // One buffer for all sessions, overwritten by each look-up; results are converted and copied
  // into the list before the next one.
  static char found[kListSlots][kHanjaEntry];
  for (int dictionary : {kUserDictionary, kSystemDictionary}) {
    int count = 0;
    int rc = GetHanjaWord(dictionary, euc, 0, kListSlots, &count, found);
    if (rc < 0 && dictionary == kSystemDictionary)
      std::fprintf(stderr, "Hanja Dictionary /usr/lib/mrv/ko.UTF-8/syshjd may not exist.\n");
    for (int i = 0; i < count; ++i) {
      // Twice the entry size is enough: 64 bytes of EUC-KR are at most 32 two-byte characters, or
      // 96 bytes in UTF-8.
      char utf[kHanjaEntry * 2];
      if (eucs2utfs(utf, sizeof utf, found[i]) == 0) continue;
      // A full list ends the search in both dictionaries; the user's words come first and so are
      // kept in preference.
      if (!add_to_list(s, utf)) return;
    }
  }
}

void no_hanja(Session* s) {
  cm_ERROR("warning -- no Hanja cadidates", s->number);
  add(s, CE_NOOP);
}

// make_step_selections: entry 0 is the preedit itself.
bool make_step_selections(Session* s) {
  free_selection(s);
  if (s->preedit_len > 1) {
    char euc[kTextCap];
    if (utfs2eucs(euc, sizeof euc, s->preedit) != 0) add_to_list(s, s->preedit);
  }
  if (s->list_count == 0) return false;
  collect_hanja(s);
  // A single entry is the preedit alone, with no hanja to step to.
  if (s->list_count <= 1) {
    free_selection(s);
    return false;
  }
  return true;
}

bool make_hanja_selections(Session* s) {
  free_selection(s);
  collect_hanja(s);
  return s->list_count > 0;
}

void add_select(Session* s) {
  cm_env* r = add(s, CE_SELECT);
  // The record borrows the session's own array, so the list must stay in place until the client
  // has read it.
  r->ce_value = s->list_count;
  r->ce_list = s->list;
}

void make_sp_selections(Session* s) {
  free_selection(s);
  // These entries point into the constant sp table; list_static below keeps free_selection from
  // freeing them.
  for (int i = 0; i < kSpecialSets; ++i) s->list[i] = const_cast<char*>(sp[i]);
  s->list_count = kSpecialSets;
  s->list_static = true;
  add_select(s);
}

void make_sp1_selections(Session* s, int set) {
  free_selection(s);
  for (const std::string& c : special(set))
    if (!add_to_list(s, c)) break;
  add_select(s);
}

// do_cm_step: the saved preedit with candidate i in place of its tail.
void do_cm_step(Session* s) {
  // Each step starts again from the saved text, since candidates may differ in length: after a
  // 3-byte one, a 6-byte one must replace 6 bytes of the original. Entry 0 brings the original
  // text back.
  set_preedit(s, s->saved, static_cast<size_t>(s->saved_len));
  std::memcpy(s->attr, s->saved_attr, static_cast<size_t>(s->saved_len));
  replace_tail(s, s->list[s->step_index]);
  create_env_interm(s);
}

void end_step_mode(Session* s) {
  free_selection(s);
  s->step = 0;
}

void enter_hex(Session* s) {
  // Hexadecimal input uses the preedit for its digits, so pending text is committed before it is
  // cleared.
  if (s->preedit_len > 0) {
    add(s, CE_INTERM_DONE);
    do_cm_commit(s, true);
  }
  add_simple_mode(s, keys().hex_on_mode);
  s->hex = 1;
  clear_preedit(s);
  auto_init(&s->automaton);
}

// make_hex: toggles hexadecimal input.
void make_hex(Session* s) {
  if (!s->hex) {
    enter_hex(s);
    return;
  }
  // Digits typed so far are dropped, and an empty text is committed in their place.
  clear_preedit(s);
  add(s, CE_INTERM_DONE);
  add_commit_text(s, "", 0);
  add_simple_mode(s, keys().cm_on_mode);
  s->hex = 0;
}

void cm_hex_ERROR(uint32_t key) {
  std::fprintf(stderr, "\nlibmrv: warning -- invalid key(%c) sequence in this mode\n",
               static_cast<int>(key & 0xFF));
  std::fprintf(stderr, "%c", 7);
}

// Expects '0' to '9' or a capital 'A' to 'F', so 'B' gives 11; do_cm_hex capitalises beforehand.
int hex_digit_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// do_cm_hex: one key of hexadecimal UTF-8 input.
void do_cm_hex(Session* s, uint32_t key) {
  if ((key == 0x08 || key == 0x7F) && s->preedit_len > 0) {
    s->preedit[--s->preedit_len] = '\0';
    s->attr[s->preedit_len] = 0;
    create_env_interm(s);
    return;
  }
  char c = key <= 0xFF ? static_cast<char>(key) : '\0';
  if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  // Six digits are three UTF-8 bytes, the longest sequence taken here. Function keys became NUL
  // above and fail the digit test.
  if (!digit || s->preedit_len >= 6) {
    cm_hex_ERROR(key);
    add(s, CE_NOOP);
    return;
  }
  // The digit is added provisionally so that the whole prefix can be judged; a rejected one is
  // taken off again below.
  s->preedit[s->preedit_len] = c;
  s->attr[s->preedit_len] = 1;
  ++s->preedit_len;
  s->preedit[s->preedit_len] = '\0';
  s->attr[s->preedit_len] = 0;
  unsigned long v = std::strtoul(s->preedit, nullptr, 16);
  int d = hex_digit_value(c);
  enum { kReject, kAccept, kCommit } verdict = kReject;
  // Checks that the digits so far can still grow into a UTF-8 character. "41" commits at the
  // second digit as ASCII, "C3A9" at the fourth, and "EAB080" passes five prefixes before it
  // commits at the sixth.
  switch (s->preedit_len) {
    case 1:
      // 0 to 7 begin ASCII, C and D a two-byte lead, E a three-byte lead.
      if (v < 8 || (v >= 0xC && v <= 0xE)) verdict = kAccept;
      break;
    case 2:
      if (v < 0x80 && (std::isalnum(static_cast<int>(v)) || std::ispunct(static_cast<int>(v)) || v == ' '))
        verdict = kCommit;
      else if (v >= 0xC2 && v <= 0xEF)
        verdict = kAccept;
      break;
    case 3:
      // ED A0..ED BF would begin a surrogate code point.
      if (d >= 8 && d <= 0xB && ((v >= 0xC28 && v <= 0xDFB) || (v >= 0xE0A && v <= 0xEFB)) &&
          !(v >> 4 == 0xED && d >= 0xA))
        verdict = kAccept;
      break;
    case 4:
      // Four digits complete a two-byte character, but are just two thirds of a three-byte one.
      if (v >= 0xC280 && v <= 0xDFBF)
        verdict = kCommit;
      else if (v >= 0xE0A0 && v <= 0xEFBF)
        verdict = kAccept;
      break;
    case 5:
      if (d >= 8 && d <= 0xB && v >= 0xE0A08 && v <= 0xEFBFB) verdict = kAccept;
      break;
    case 6:
      if (v >= 0xE0A080 && v <= 0xEFBFBF) verdict = kCommit;
      break;
  }
  if (verdict == kAccept) {
    create_env_interm(s);
  } else if (verdict == kCommit) {
    char bytes[8];
    int n = hex2utf(bytes, sizeof bytes, s->preedit);
    add(s, CE_INTERM_DONE);
    add_commit_text(s, bytes, n > 0 ? static_cast<size_t>(n) : 0);
    clear_preedit(s);
  } else {
    // The earlier digits stay, so the user can go on with another key.
    s->preedit[--s->preedit_len] = '\0';
    s->attr[s->preedit_len] = 0;
    cm_hex_ERROR(key);
    add(s, CE_NOOP);
  }
}

// do_cm_end: ends conversion in whatever mode the session is.
void do_cm_end(Session* s, bool escape) {
  // The mode flags are not cleared branch by branch; cm_init below resets them. In step mode the
  // candidate on show is committed, while with the hanja list open the original word is.
  if (s->step) {
    add(s, CE_INTERM_DONE);
    do_cm_commit(s, true);
    free_selection(s);
  } else if (s->hanja_list) {
    add(s, CE_SELECT_DONE);
    add(s, CE_INTERM_DONE);
    do_cm_commit(s, true);
    free_selection(s);
  } else if (s->menu || s->menu_chars) {
    add(s, CE_SELECT_DONE);
    free_selection(s);
  } else if (s->hex) {
    add(s, CE_INTERM_DONE);
    add_commit_text(s, "", 0);
  } else {
    add(s, CE_INTERM_DONE);
    add_commit_text(s, s->preedit, static_cast<size_t>(s->preedit_len));
    if (escape) add_commit_text(s, "\x1b", 1);
  }
  add_simple_mode(s, keys().cm_off_mode);
  add(s, CE_CMOFF);
  // cm_init zeroes both counters, but the records just built are still to be returned; restoring
  // the counts keeps them and their commit buffers in use.
  int records = s->records_used, commits = s->commits_used;
  cm_init(s);
  s->records_used = records;
  s->commits_used = commits;
}

void list_keys(Session* s, uint32_t key) {
  // Paging is left to the client: the record reports the request, and the list here does not
  // change.
  if (is_ng(key)) {
    add(s, CE_SELECT_NEXT);
  } else if (is_pg(key)) {
    add(s, CE_SELECT_PREV);
  } else if (is_as(key) || key == MRV_KEY_HANJA_LIST) {
    // Closing the hanja list leaves the preedit and the automaton as they were, so composing can
    // continue.
    add(s, CE_SELECT_DONE);
    if (s->hanja_list) {
      free_selection(s);
      s->hanja_list = 0;
    } else if (s->menu) {
      free_selection(s);
      s->menu = 0;
    } else {
      free_selection(s);
      s->menu_chars = 0;
    }
  } else {
    // Static because the record points at it after the return; it holds the low byte of the latest
    // such key, whichever session sent it.
    static char key_text[2];
    key_text[0] = static_cast<char>(key & 0xFF);
    key_text[1] = '\0';
    add(s, CE_RETURN_KEY)->ce_string = key_text;
  }
}

void do_cm_simple_events(Session* s, uint32_t key) {
  // 1. Next or previous candidate: step through hanja in place.
  if ((is_nc(key) || is_pc(key)) && no_mode(s)) {
    if (!make_step_selections(s)) {
      no_hanja(s);
      return;
    }
    std::memcpy(s->saved, s->preedit, static_cast<size_t>(s->preedit_len) + 1);
    std::memcpy(s->saved_attr, s->attr, static_cast<size_t>(s->preedit_len) + 1);
    s->saved_len = s->preedit_len;
    // There is no return here: the same key normally goes on to the step-mode block and moves off
    // entry 0. With 4 entries, the next key shows entry 1 and the previous key entry 3.
    s->step = 1;
    s->step_index = 0;
  }
  // 2. The hanja list.
  if ((is_ds(key) || key == MRV_KEY_HANJA_LIST) && !(s->hanja_list || s->menu || s->menu_chars || s->hex)) {
    if (s->step) {
      set_preedit(s, s->saved, static_cast<size_t>(s->saved_len));
      std::memcpy(s->attr, s->saved_attr, static_cast<size_t>(s->saved_len));
      create_env_interm(s);
      // Entry 0 is the word itself and does not belong in the list. It is freed before the rest
      // move down, and at least one hanja remains because step mode needs two entries.
      std::free(s->list[0]);
      std::memmove(s->list, s->list + 1, sizeof s->list[0] * static_cast<size_t>(s->list_count - 1));
      s->list[--s->list_count] = nullptr;
      add_select(s);
      s->step = 0;
      s->hanja_list = 1;
      return;
    }
    if (!make_hanja_selections(s)) {
      no_hanja(s);
      return;
    }
    add_select(s);
    s->hanja_list = 1;
    return;
  }
  // 3. The special-character menu.
  if (is_sc(key) && !(s->hanja_list || s->menu || s->hex)) {
    // From the characters of one set, the key goes back to the menu of sets; otherwise pending
    // text, including a candidate on show, is committed before the menu opens.
    if (s->menu_chars) {
      free_selection(s);
      s->menu_chars = 0;
      add(s, CE_SELECT_DONE);
    } else {
      if (s->step) end_step_mode(s);
      if (s->preedit_len > 0) {
        add(s, CE_INTERM_DONE);
        do_cm_commit(s, true);
      }
    }
    make_sp_selections(s);
    s->menu = 1;
    return;
  }
  // 4. Conversion off.
  if (is_cm_off(key) || key == MRV_KEY_CONVERSION_OFF) {
    do_cm_end(s, false);
    return;
  }
  // 5. Commit.
  if (is_co(key) && no_mode(s)) {
    add(s, CE_INTERM_DONE);
    do_cm_commit(s, true);
    return;
  }
  // 6. Hexadecimal input on or off.
  if (is_hex(key) && !(s->hanja_list || s->step || s->menu || s->menu_chars)) {
    // Also reached while hexadecimal input is on, which is how the same key leaves it. In step
    // mode the block below handles the key instead.
    make_hex(s);
    return;
  }
  // 7. Step mode.
  if (s->step) {
    if (is_nc(key) || is_pc(key)) {
      if (is_nc(key))
        s->step_index = s->step_index + 1 < s->list_count ? s->step_index + 1 : 0;
      else
        s->step_index = s->step_index > 0 ? s->step_index - 1 : s->list_count - 1;
      do_cm_step(s);
      return;
    }
    // Another key accepts the candidate on show, then acts as a fresh key. At entry 0 nothing was
    // chosen: the attributes are restored and, as stepping does not touch the automaton, composing
    // goes on with the same syllable.
    if (s->step_index != 0) {
      add(s, CE_INTERM_DONE);
      // What was committed is done with: composing starts afresh.
      do_cm_commit(s, true);
      if (is_co(key)) {
        end_step_mode(s);
        return;
      }
    } else {
      std::memcpy(s->attr, s->saved_attr, static_cast<size_t>(s->saved_len));
    }
    bool hex = is_hex(key);
    // Must come before the key is handled, so that the session is back in plain composing when the
    // key takes effect.
    end_step_mode(s);
    if (hex)
      enter_hex(s);
    else
      feed_key(s, key);
    return;
  }
  // 8 and 9. A list or the menu is shown.
  if (s->hanja_list || s->menu || s->menu_chars) {
    list_keys(s, key);
    return;
  }
  // 10. Hexadecimal input.
  if (s->hex) {
    // Comes before the escape test, so Escape counts as an invalid digit here and does not end
    // conversion.
    do_cm_hex(s, key);
    return;
  }
  // 11. Escape ends conversion.
  if (key == 0x1B) {
    do_cm_end(s, true);
    return;
  }
  // 12. Composing.
  feed_key(s, key);
}

void do_cm_select(Session* s, uint32_t index) {
  // The index counts from 0. One outside the current list falls through to the last branch, which
  // answers CE_NOOP and leaves the list open.
  if (s->hanja_list && index < static_cast<uint32_t>(s->list_count)) {
    add(s, CE_SELECT_DONE);
    add(s, CE_INTERM_DONE);
    // The list entry is read here, so the list is freed only after the commit.
    replace_tail(s, s->list[index]);
    do_cm_commit(s, true);
    free_selection(s);
    s->hanja_list = 0;
  } else if (s->menu && index < static_cast<uint32_t>(kSpecialSets)) {
    add(s, CE_SELECT_DONE);
    make_sp1_selections(s, static_cast<int>(index));
    s->menu = 0;
    s->menu_chars = 1;
  } else if (s->menu_chars && index < static_cast<uint32_t>(s->list_count)) {
    add(s, CE_SELECT_DONE);
    add(s, CE_INTERM_DONE);
    // The chosen character is committed alone, because the text before it was committed when the
    // menu opened.
    add_commit_text(s, s->list[index], std::strlen(s->list[index]));
    free_selection(s);
    s->menu_chars = 0;
  } else {
    add(s, CE_NOOP);
  }
}

int preedit_limit_from_env() {
  const char* v = std::getenv("PREEDIT_LEN");
  if (!v) return kDefaultPreeditLimit;
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // The bound on n keeps the doubled value within kMaxPreeditLimit. Text after the digits is
  // ignored, so "10x" counts as 10 and gives 20 if that is within the limit.
  if (errno || end == v || n < 1 || n > kMaxPreeditLimit / 2) return kDefaultPreeditLimit;
  return static_cast<int>(2 * n);
}

bool space_setting_on() {
  const char* v = std::getenv("HANGUL_SPACE");
  if (!v) return false;
  // Just these four spellings count as on; "1" or "ON" does not.
  return !std::strcmp(v, "True") || !std::strcmp(v, "true") || !std::strcmp(v, "On") ||
         !std::strcmp(v, "on");
}

}  // namespace

void free_selection(Session* s) {
  // Relies on list_count and list_static being valid, so a new Session must have them zeroed
  // before cm_init. Calling it on an empty list does nothing.
  if (!s->list_static)
    for (int i = 0; i < s->list_count; ++i) std::free(s->list[i]);
  for (int i = 0; i < s->list_count; ++i) s->list[i] = nullptr;
  s->list_count = 0;
  s->list_static = false;
}

void cm_init(Session* s) {
  auto_init(&s->automaton);
  free_selection(s);
  s->records_used = s->commits_used = 0;
  clear_preedit(s);
  s->hanja_list = s->step = s->menu = s->menu_chars = s->hex = 0;
  s->step_index = 0;
  // The environment is read anew at each cm_init, which includes every end of conversion.
  s->preedit_limit = preedit_limit_from_env();
  if (space_setting_on()) hangul_space(1);
}

cm_env* open_records(Session* s) {
  s->records_used = s->commits_used = 0;
  add(s, CE_OPEN)->ce_value = static_cast<intptr_t>(keys().cm_on.key1);
  add_simple_mode(s, keys().cm_off_mode);
  return &s->records[0];
}

cm_env* handle_event(Session* s, const ec_event* event) {
  // Restarting the counters reuses the records and commit buffers of the previous call.
  s->records_used = s->commits_used = 0;
  switch (event->ec_operation) {
    case EC_RESET:
      do_cm_end(s, false);
      break;
    case EC_SIMPLE_EVENT:
      do_cm_simple_events(s, event->ec_value);
      break;
    case EC_CMON:
      add_simple_mode(s, keys().cm_on_mode);
      break;
    case EC_SELECT:
      do_cm_select(s, event->ec_value);
      break;
    case EC_NOOP:
      add(s, CE_NOOP);
      break;
    default:
      cm_ERROR("error: operation invalid", event->ec_operation);
      // An unknown operation yields null, with no record at all, unlike EC_NOOP, which is answered
      // with one.
      return nullptr;
  }
  return s->records_used > 0 ? &s->records[0] : nullptr;
}

}  // namespace mrv_ko
