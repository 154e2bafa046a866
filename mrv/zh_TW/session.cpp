// Key handling of the Traditional Chinese method.  Texts are EUC-TW.
#include "mrv/zh_TW/session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "mrv/zh_TW/builtin.h"
#include "mrv/zh_TW/keybind.h"
#include "mrv/zh_TW/lookup.h"
#include "mrv/zh_TW/messages.h"
#include "mrv/zh_TW/result_queue.h"

namespace mrv_zh {
namespace {

// The table is ordered by number: method_label indexes it with method - 1, and do_sess_reset takes
// entry 0 for Tsang-chieh.
struct MethodInfo {
  int number;
  unsigned function_key;
  const char* label;
};

// Labels: "[" two EUC-TW characters "]" (Neima: "[EUC" and two).
constexpr MethodInfo kMethods[7] = {
    {kMTsangChieh, 8, "[\xD4\xBF\xEF\xEE]"}, {kMChienI, 9, "[\xF6\xFC\xCD\xF8]"},
    {kMChuYin, 10, "[\xCE\xC3\xD3\xF6]"},    {kMNeima, 11, "[EUC\xC4\xF9\xEE\xA3]"},
    {kMChuanHsing, 12, "[\xC7\xC0\xCA\xB0]"}, {kMTelecode, 7, "[\xE7\xD9\xCF\xEA]"},
    {kMITien, 6, "[\xD4\xAD\xC5\xB2]"},
};

const KeyTable& keys() { return key_table(); }
bool is(Function f, uint32_t k) { return keys().kd[f].matches(k); }
ResultQueue& q() { return queue(); }

std::string euc(uint16_t code) {
  std::string s;
  s += static_cast<char>(code >> 8);
  s += static_cast<char>(code & 0xFF);
  return s;
}

// Clears the input but keeps the method and its label. Nothing is queued, so an input still on
// display has to be ended by do_IScleanup.
void do_sess_reset1(Session* s) {
  s->state = 0;
  s->keys.clear();
  s->display.clear();
  s->typed.clear();
  s->candidates.clear();
  s->index = 0;
}

// do_IScleanup: ends the input in whatever state it is.
void do_IScleanup(Session* s) {
  // State 0 is idle, 1 has typed keys, 2 shows the candidate list and 3 steps through candidates
  // in the preedit. Idle has nothing to end and queues nothing.
  if (s->state >= 1 && s->state <= 3) {
    q().op(CE_INTERM_DONE);
    q().commit_only("");
    q().op(CE_SELECT_DONE);
  }
  do_sess_reset1(s);
}

void conversion_off(Session* s) {
  do_IScleanup(s);
  q().simple_mode(keys().cm_off_mode.c_str());
  q().op(CE_CMOFF);
}

void commit_and_end(Session* s, const std::string& text) {
  // The commit must come first: text may refer to an element of s->candidates, which the cleanup
  // clears. The queue keeps its own copy.
  q().commit(text);
  do_IScleanup(s);
}

// The characters the method types for a printable key (ChuanHsing).
void commit_wide(unsigned char c) {
  if (c < 0x20) {
    q().commit(std::string(1, static_cast<char>(c)));
    return;
  }
  uint16_t wide = WEMap(c);
  q().commit(euc(wide ? wide : 0xA1A9));
}

bool all_of(const std::string& s, size_t from, int (*pred)(int)) {
  for (size_t i = from; i < s.size(); ++i)
    if (!pred(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The candidates of the typed keys (state 1); false after a refusal.
bool lookup(Session* s, std::vector<std::string>* out) {
  // A true result only means that the keys were accepted; the list may still be empty, which
  // cm_getSelect treats like a refusal.
  const std::string& k = s->keys;
  switch (s->method) {
    case kMTsangChieh:
      // t1_range has no row for X, so this single key is answered here.
      if (k == "X") {
        out->push_back("\xF9\xC5");
        return true;
      }
      *out = k[0] == 'Z' ? get_euc_chars(kMChuanHsing, k.substr(1)) : get_euc_chars(kMTsangChieh, k);
      return true;
    case kMChienI:
      if (k[0] == 'Z') {
        cm_message("No symbol input allowed in ChienI mode");
        return false;
      }
      *out = get_euc_chars(kMChienI, k);
      return true;
    case kMChuYin:
    case kMITien:
      *out = get_euc_chars(s->method, k);
      return true;
    case kMTelecode: {
      bool dot = k[0] == '.';
      if (!all_of(k, dot ? 1 : 0, isdigit)) {
        cm_message(k.find('.', 1) != std::string::npos ? "need '.'" : "need decimal Telecode input");
        return false;
      }
      // The length counts the dot, as in "0012" or ".0012". A lone "." passes the digit test and
      // is stopped here.
      if (k.size() != (dot ? 5u : 4u)) {
        cm_message("need 'dddd' or '.dddd'");
        return false;
      }
      *out = get_euc_chars(kMTelecode, k);
      return true;
    }
    case kMNeima: {
      if (!all_of(k, 0, isxdigit)) {
        cm_message("need hexadecimal EUC input");
        return false;
      }
      if (k.size() != 4 && k.size() != 8) {
        cm_message("need EUC char of 4 or 8 hex digits");
        return false;
      }
      std::string bytes;
      if (!x2euc(k, &bytes)) return false;
      out->push_back(bytes);
      return true;
    }
    default:
      return false;
  }
}

// cm_getSelect: the convert and candidate keys.
void cm_getSelect(Session* s, uint32_t key) {
  const size_t page = static_cast<size_t>(maximum_cans());
  switch (s->state) {
    case 0:
      // With nothing typed, the convert key enters a full-width space.
      if (is(kCV, key)) q().commit("\xA1\xA1");
      return;
    case 1: {
      std::vector<std::string> found;
      // The typed keys and the state are kept, so the sequence can still be corrected with the
      // erase key.
      if (!lookup(s, &found) || found.empty()) {
        q().op(CE_NOOP);
        return;
      }
      // A single candidate is committed directly, so states 2 and 3 have at least two to choose
      // from.
      if (found.size() == 1) {
        commit_and_end(s, found[0]);
        return;
      }
      s->candidates = found;
      s->index = 0;
      // The key that asked for the conversion decides the display: CV, NG and PG open the list,
      // while NC and PC step in the preedit, NC from the first candidate and PC from the last.
      if (is(kCV, key) || is(kNG, key) || is(kPG, key)) {
        q().select(s->candidates);
        s->state = 2;
      } else if (is(kNC, key) || is(kPC, key)) {
        s->index = is(kNC, key) ? 0 : s->candidates.size() - 1;
        q().interm(s->candidates[s->index]);
        s->state = 3;
      }
      return;
    }
    case 2:
      if (is(kNG, key)) {
        // In the list, index is the first candidate of the shown page. With 30 candidates and
        // pages of 24 it goes from 0 to 24 and stays there, since 48 is past the end; nothing is
        // queued then.
        if (s->index + page < s->candidates.size()) {
          s->index += page;
          q().op(CE_SELECT_NEXT);
        }
      } else if (is(kPG, key)) {
        if (s->index >= page) {
          s->index -= page;
          q().op(CE_SELECT_PREV);
        }
      }
      return;
    case 3: {
      size_t n = s->candidates.size();
      if (is(kNC, key)) {
        s->index = (s->index + 1) % n;
        q().interm(s->candidates[s->index]);
      } else if (is(kPC, key)) {
        // Tests for 0 first because index is unsigned and would wrap below it.
        s->index = s->index == 0 ? n - 1 : s->index - 1;
        q().interm(s->candidates[s->index]);
      } else if (is(kCV, key)) {
        commit_and_end(s, s->candidates[s->index]);
      }
      return;
    }
  }
}

// A full sequence that found nothing stays in place, so the next key makes it overlong. For each
// key removed, typed loses as many bytes as display recorded for it, for instance two for a
// two-byte character.
void cut_back(Session* s, size_t keys, const char* message) {
  cm_message(message);
  while (s->keys.size() > keys) {
    s->typed.resize(s->typed.size() - std::min(s->display.back(), s->typed.size()));
    s->keys.pop_back();
    s->display.pop_back();
  }
}

// cm_chkInterm: whether the typed sequence is complete (an overlong one is
// cut back to its length first).
bool cm_chkInterm(Session* s) {
  const std::string& k = s->keys;
  switch (s->method) {
    case kMTsangChieh:
      if (k.size() > 5) cut_back(s, 5, "illegal tsangchieh sequence attempted");
      return s->keys.size() == 5;
    case kMChienI:
      return k.size() >= 2;
    case kMChuYin:
      if (k.size() > 4) cut_back(s, 4, "illegal chuyin sequence attempted");
      // One of these keys completes the sequence early; otherwise four keys do.
      return std::strchr("3467", s->keys.back()) || s->keys.size() == 4;
    case kMNeima:
      // Four-byte EUC-TW characters begin with 8E, so a leading '8' asks for eight digits and any
      // other digit for four.
      return k.size() >= (k[0] == '8' ? 8u : 4u);
    case kMTelecode:
      return k.size() >= (k[0] == '.' ? 5u : 4u);
    case kMITien:
      if (k.size() > 4) cut_back(s, 4, "illegal ITien chuyin sequence attempted");
      return std::strchr("1234", s->keys.back()) || s->keys.size() == 4;
    default:
      return false;
  }
}

// The preedit form of one typed key.
std::string display_of(const Session* s, char k) {
  switch (s->method) {
    case kMTsangChieh:
      // Looks at the keys before k, so this must run before k is appended. Symbol keys after the Z
      // are shown as typed.
      if (!s->keys.empty() && s->keys[0] == 'Z') return std::string(1, k);
      if (k == 'Z') return "Z";
      return TJ_map(k) ? euc(TJ_map(k)) : std::string(1, k);
    case kMChienI: {
      std::string text;
      return chieni_first(k, &text) ? text : std::string(1, k);
    }
    case kMChuYin: return ChuYinMap(k) ? euc(ChuYinMap(k)) : "";
    case kMITien: return ItChuYinMap(k) ? euc(ItChuYinMap(k)) : "";
    default: return std::string(1, k);
  }
}

// cm_getInterm: appends one sequence key; false when it was refused.
bool cm_getInterm(Session* s, unsigned char c) {
  if (s->keys.size() >= kMaxKeys) {
    cm_message("keyseq overflow");
    q().op(CE_NOOP);
    return false;
  }
  char k = static_cast<char>(c);
  bool symbol = s->method == kMTsangChieh && !s->keys.empty() && s->keys[0] == 'Z';
  // Symbol keys keep their case because the symbol table is compared exactly. The leading Z is
  // still raised, as no symbol sequence exists at that moment.
  if (!symbol) k = static_cast<char>(std::toupper(c));
  std::string shown = display_of(s, k);
  s->keys += k;
  // One length for each key, even when the shown form is empty; cut_back and cm_erase rely on keys
  // and display having the same number of entries.
  s->display.push_back(shown.size());
  s->typed += shown;
  q().interm(s->typed);
  s->state = 1;
  return true;
}

// strchr would also find the terminator for a zero byte; do_simple_event passes on only 0x21 to
// 0x7E.
bool chuyin_key(unsigned char c) { return std::isalnum(c) || std::strchr("!#$%&()*,-./:;<>?^_@", c); }
bool itien_key(unsigned char c) {
  return std::isalpha(c) || (std::isdigit(c) && c != '5' && c != '6') ||
         std::strchr("!\"#$&'()*,-./:;<=>?_@", c);
}

// cm_InputMethods: a printable key in states 0 and 1.
void cm_InputMethods(Session* s, unsigned char c) {
  enum { kSequence, kFullWidth, kIllegal } kind = kIllegal;
  bool typed = !s->keys.empty();
  switch (s->method) {
    case kMTsangChieh: {
      // Z may only open a sequence, where it starts a symbol, or continue one that is already a
      // symbol. A non-letter belongs to a symbol sequence or, with nothing typed, becomes a
      // full-width character.
      bool symbol = typed && s->keys[0] == 'Z';
      bool z = c == 'Z' || c == 'z';
      if (std::isalpha(c))
        kind = z && typed && !symbol ? kIllegal : kSequence;
      else
        kind = symbol ? kSequence : kFullWidth;
      break;
    }
    case kMChienI:
      kind = (c == 'Z' || c == 'z') ? kIllegal : std::isalpha(c) ? kSequence : kFullWidth;
      break;
    case kMChuYin: kind = chuyin_key(c) ? kSequence : kIllegal; break;
    case kMITien: kind = itien_key(c) ? kSequence : kIllegal; break;
    case kMNeima: kind = std::isxdigit(c) ? kSequence : kIllegal; break;
    case kMTelecode: kind = (std::isdigit(c) || c == '.') ? kSequence : kIllegal; break;
    default:
      cm_messagef("bogus input method %x", s->method);
      q().op(CE_NOOP);
      return;
  }
  // In the middle of a sequence a full-width key does not pass here and is refused by the next
  // test, which leaves the typed keys alone.
  if (kind == kFullWidth && !typed) {
    commit_wide(c);
    return;
  }
  if (kind != kSequence) {
    cm_messagef("illegal key 0x%02x", c);
    q().op(CE_NOOP);
    return;
  }
  // A complete sequence is converted as if CV had been pressed. Passing a key bound to CV makes
  // cm_getSelect open the list when there are several candidates.
  if (cm_getInterm(s, c) && cm_chkInterm(s)) cm_getSelect(s, keys().kd[kCV].key[0]);
}

// cm_getMenuSelect: a printable key while the list is shown.
void cm_getMenuSelect(Session* s, unsigned char c) {
  int position = -1;
  // Letters count from 'a' = 0 and digits from '1' = 0 with '0' = 9, so 'a' and '1' choose the
  // same entry. With index 24, 'c' picks candidate 26. For other keys position stays -1 and choice
  // wraps, so the sign is tested before choice is used.
  if (std::isalpha(c)) position = std::tolower(c) - 'a';
  if (std::isdigit(c)) position = c == '0' ? 9 : c - '1';
  size_t choice = s->index + static_cast<size_t>(position);
  // A letter chooses on the shown page only.
  if (position >= 0 && position < maximum_cans() && choice < s->candidates.size()) {
    q().commit(s->candidates[choice]);
    q().commit_only("");
    q().op(CE_SELECT_DONE);
    do_sess_reset1(s);
    return;
  }
  // The list closes but the typed keys remain, and the user is back in state 1.
  q().op(CE_SELECT_DONE);
  cm_messagef("illegal menu selection %c", c);
  s->state = 1;
}

void cm_erase(Session* s, uint32_t key) {
  switch (s->state) {
    case 0:
      // With no input to shorten, the low byte of the key is committed as text.
      q().commit(std::string(1, static_cast<char>(key & 0xFF)));
      return;
    case 1:
      if (!s->keys.empty()) {
        s->typed.resize(s->typed.size() - std::min(s->display.back(), s->typed.size()));
        s->keys.pop_back();
        s->display.pop_back();
      }
      q().interm(s->typed);
      // Removing the last key ends the input after the empty preedit has been queued.
      if (s->keys.empty()) do_IScleanup(s);
      return;
    default:
      // From the list or from stepping, erase only drops the candidates view; the typed keys are
      // untouched until the next erase.
      q().op(CE_SELECT_DONE);
      s->state = 1;
      return;
  }
}

void luc_negotiation(const ec_event* event) {
  ec_luc_negotiation* n = event->ec_negotiation;
  if (!n || !n->param) return;
  n->flags |= 1;
  ec_luc_param* p = n->param;
  p->reserved = 0;
  int cap = 24;
  // Label type 1 allows at most 10 choices; every other type is turned into 3 with at most 24. A
  // request for 30 with type 2 ends as type 3 and 24. The agreed number is written back and also
  // becomes the page size of the whole process.
  if (p->label_type == 1)
    cap = 10;
  else
    p->label_type = 3;
  int max = std::min(p->max_choices, cap);
  // A page of no candidates cannot be shown.
  max = std::max(max, 1);
  p->max_choices = max;
  maximum_cans() = max;
}

void do_simple_event(Session* s, uint32_t key) {
  unsigned char c = static_cast<unsigned char>(key & 0xFF);
  if (s->state == 0) do_sess_reset1(s);
  // The space, 0x20, falls in this branch, so it can be bound like a control key. Bindings are
  // tried before the key is taken as text.
  if (key < 0x21 || key > 0x7E) {
    // These five values are answered before any cleanup, so they leave a running input as it is.
    if (key >= 0x8000F000u && key <= 0x8000F004u) {
      q().op(CE_NOOP);
      return;
    }
    for (const MethodInfo& m : kMethods) {
      // Method numbers start at 1 and the Function values at 0 in the same order, so ChuYin,
      // number 3, tests entry 2. The two enumerations must stay in step.
      if (!is(static_cast<Function>(m.number - 1), key)) continue;
      do_IScleanup(s);
      s->method = m.number;
      s->label = m.label;
      do_sess_reset1(s);
      q().simple_mode(s->label);
      return;
    }
    if (is(kCmOff, key)) {
      conversion_off(s);
      return;
    }
    if (is(kER, key)) {
      cm_erase(s, key);
      return;
    }
    if (is(kCV, key) || is(kNC, key) || is(kPC, key) || is(kNG, key) || is(kPG, key)) {
      cm_getSelect(s, key);
      return;
    }
    do_IScleanup(s);
    // A function key that nothing is bound to is not text.
    if (key > 0xFF) {
      // The cleanup may already have queued records; a no-op is added only when the chain would
      // otherwise be empty.
      if (!q().head()) q().op(CE_NOOP);
      return;
    }
    q().commit(std::string(1, static_cast<char>(c)));
    // Escape is committed first and then also switches conversion off.
    if (c == 0x1B) conversion_off(s);
    return;
  }
  switch (s->state) {
    case 0:
    case 1:
      // ChuanHsing collects no sequence; each printable key is committed at once.
      if (s->method == kMChuanHsing)
        commit_wide(c);
      else
        cm_InputMethods(s, c);
      return;
    case 2:
      cm_getMenuSelect(s, c);
      return;
    default:
      // Stepping: the shown candidate is taken, then the key acts afresh.
      commit_and_end(s, s->candidates[s->index]);
      // The commit has brought the state back to 0 with no keys, so this key starts a new input.
      if (s->method == kMChuanHsing)
        commit_wide(c);
      else
        cm_InputMethods(s, c);
      return;
  }
}

}  // namespace

int& maximum_cans() {
  static int value = 24;
  return value;
}

// The variable is held between 10 and 24: "50" gives 24, and text that is no number reads as 0 and
// gives 10. A later negotiation may go lower, down to 1.
void maximum_cans_from_env() {
  int v = 24;
  if (const char* env = std::getenv("LUC_MAX")) {
    long n = std::strtol(env, nullptr, 10);
    v = n > 24 ? 24 : n < 10 ? 10 : static_cast<int>(n);
  }
  maximum_cans() = v;
}

// The number must be from 1 to 7; it is not checked.
const char* method_label(int method) { return kMethods[method - 1].label; }

// Unlike do_sess_reset1 it also returns to Tsang-chieh, and it queues nothing.
void do_sess_reset(Session* s) {
  do_sess_reset1(s);
  s->method = kMTsangChieh;
  s->label = kMethods[0].label;
}

// Answers are appended to the shared queue without starting a new chain, so init belongs before
// this call and head after it.
void handle_event(Session* s, const ec_event* event) {
  switch (event->ec_operation) {
    case EC_RESET:
      conversion_off(s);
      return;
    case EC_SIMPLE_EVENT:
      do_simple_event(s, event->ec_value);
      return;
    case EC_CMON:
      // Method and label survive both this and EC_RESET, so conversion comes back on in the method
      // last chosen.
      do_sess_reset1(s);
      q().simple_mode(s->label);
      return;
    case EC_LUC_NEGOTIATION:
      luc_negotiation(event);
      return;
    default:
      cm_messagef("unknown ec_operation %x", event->ec_operation);
      q().op(CE_NOOP);
      return;
  }
}

}  // namespace mrv_zh
