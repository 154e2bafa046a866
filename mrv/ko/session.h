// Sessions of the Korean method: the session record, the handlers of the
// engine's operations and the per-key decisions between composing, step
// mode, the hanja list, the special-character menu and hexadecimal input.
#ifndef MRV_KO_SESSION_H
#define MRV_KO_SESSION_H

#include <cstddef>
#include <cstdint>

#include "mrv/ko/automaton.h"
#include "platform/mrv/mrv_interface.h"

namespace mrv_ko {

inline constexpr int kListSlots = 200;
inline constexpr int kResultRecords = 10;
inline constexpr int kCommitBuffers = 4;
inline constexpr int kMaxPreeditLimit = 200;
inline constexpr int kDefaultPreeditLimit = 100;
// Room for the longest preedit: the limit, one step's output past it, a
// composing syllable and the terminator.
inline constexpr size_t kTextCap = 256;
inline constexpr int kMaxKeys = 6;

struct Session {
  Automaton automaton;
  int list_count = 0;
  char* list[kListSlots] = {};
  bool list_static = false;  // the menu's labels are not ours to free
  int step_index = 0;
  cm_env records[kResultRecords] = {};
  char commits[kCommitBuffers][kTextCap] = {};
  char preedit[kTextCap] = {};
  unsigned char attr[kTextCap] = {};
  char saved[kTextCap] = {};
  unsigned char saved_attr[kTextCap] = {};
  int saved_len = 0;
  int commits_used = 0;
  int preedit_len = 0;
  int records_used = 0;
  int hanja_list = 0, step = 0, menu = 0, menu_chars = 0, hex = 0;
  int composing = 0;
  int key_count = 0;
  uint32_t keys[kMaxKeys] = {};
  int preedit_limit = kDefaultPreeditLimit;
  int number = 0;  // the session's slot, for messages
  cm_env scratch = {};  // absorbs records past the ten
  char scratch_text[kTextCap] = {};
};

// Initialises (or re-initialises after an end of conversion) a session.
void cm_init(Session* s);
// Frees the candidate texts the session owns.
void free_selection(Session* s);

// Handlers; each returns the head of the call's result chain.
cm_env* handle_event(Session* s, const ec_event* event);

// The first records of a fresh session: CE_OPEN and CE_SIMPLE_MODE.
cm_env* open_records(Session* s);

}  // namespace mrv_ko

#endif
