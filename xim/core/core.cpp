/* The engine calls IM_trans, IM_setmode and IM_close: session buffers,
 * the punctuation toggle and the copy of a buffer into `current`. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "xim/core/engine.h"

namespace xim {

// Shared by all sessions: each successful IM_trans overwrites it, so a caller must finish with one
// result before the next key.
i2x_packet* current = nullptr;
int Maximum_Cans = 10;
ImRecord im;

namespace {

// Filled at a session's first IM_trans. IM_close empties a buffer but keeps it for the next holder
// of the same slot.
SessionBuffer* buffer[kMaxSessions];
// Kept apart from the buffers because IM_setmode can run before a session has one; a new buffer
// copies its value from here.
int Punc[kMaxSessions];

SessionBuffer* new_buffer() {
  // The braces zero the record, so after a failed block the remaining pointers are null and
  // freeing the whole array is harmless.
  auto* b = new (std::nothrow) SessionBuffer{};
  if (!b) return nullptr;
  for (char*& block : b->cand) {
    block = static_cast<char*>(std::calloc(1, static_cast<size_t>(kEngineProfile.cand_block)));
    if (!block) {
      for (char* allocated : b->cand) std::free(allocated);
      delete b;
      return nullptr;
    }
  }
  return b;
}

void init_input_method(int session) {
  SessionBuffer* b = buffer[session];
  // Without a buffer there is nothing to reset; IM_trans will set one up with the stored
  // punctuation.
  if (!b) return;
  clear_buffer(*b);
  b->engine_id = kEngineProfile.engine_id;
  b->punc = Punc[session];
  set_text(b->status, sizeof b->status, engine_mode_status());
}

void toggle_punctuation(SessionBuffer& b) {
  // Only the buffer's flag flips. Punc keeps the value from IM_setmode, and init_input_method
  // copies that one back.
  b.punc = b.punc == 0 ? 1 : 0;
  if (kEngineProfile.status_cut_on_toggle) b.status[4] = '\0';
  clear_buffer(b);
  b.commit[0] = '\0';
  b.op = kOpStatus;
}

}  // namespace

void beep() {
  std::printf("\a");
  std::fflush(stdout);
}

void set_text(char* out, size_t size, const char* text) {
  copy_text_cut(out, size, text);
}

// Leaves commit, op, status and punc alone, so callers may set a commit text before or after it.
// The ranges 1..0 are the same empty form that find_candidate returns.
void clear_buffer(SessionBuffer& b) {
  b.keys[0] = '\0';
  b.preedit[0] = '\0';
  b.key_len = 0;
  b.pre_len = 0;
  b.first = 1;
  b.last = 0;
  b.page_first = 1;
  b.page_last = 0;
  b.page_pos = 1;
  b.no_list = 1;
}

i2x_packet* im_commit(i2x_packet* p, const SessionBuffer& b) {
  set_text(p->pre_str, sizeof p->pre_str, b.preedit);
  // Measured on the copied text, so the caret never points past a preedit that was cut.
  p->caret_pos = kEngineProfile.caret_whole_preedit ? static_cast<int>(std::strlen(p->pre_str)) : 0;
  // An empty page of 1..0 gives 0, and larger pages are held to the packet's 30 rows.
  int n = b.page_last - b.page_first + 1;
  if (n < 0) n = 0;
  if (n > kMaxCandidates) n = kMaxCandidates;
  p->luc_num = n;
  for (int i = 0; i < n; ++i) set_text(p->luc_str[i], sizeof p->luc_str[i], b.cand[i]);
  std::memcpy(p->commit_str, b.commit, sizeof p->commit_str);
  p->commit_str[sizeof p->commit_str - 1] = '\0';
  set_text(p->status_str, sizeof p->status_str, b.status);
  p->operation = b.op;
  p->label_type = kEngineProfile.label_type;
  return p;
}

void handle_symbol(SessionBuffer& b, int ch) {
  // change_symbol writes the text into commit, and its result 1 means the key goes back to the
  // client instead.
  b.op = change_symbol(ch, b.punc, b.commit) == 1 ? kOpForward : kOpCommit;
  clear_buffer(b);
}

void commit_key(SessionBuffer& b, int ch) {
  b.commit[0] = static_cast<char>(ch);
  b.commit[1] = '\0';
  clear_buffer(b);
  b.op = kOpCommit;
}

void commit_text(SessionBuffer& b, const char* text) {
  // Copied before the buffer is cleared, so text may point at the buffer's own preedit or keys.
  set_text(b.commit, sizeof b.commit, text);
  clear_buffer(b);
  b.op = kOpCommit;
}

void discard_input(SessionBuffer& b) {
  clear_buffer(b);
  b.commit[0] = '\0';
  b.op = kOpNone;
}

i2x_packet* IM_trans(int session, int key, int ch, int state) {
  if (!current) {
    current = new (std::nothrow) i2x_packet{};
    if (!current) return nullptr;
  }
  if (!valid_session(session)) return nullptr;
  // A reference to the table entry, so a buffer made here is remembered for the session's next
  // key.
  SessionBuffer*& b = buffer[session];
  if (!b) {
    b = new_buffer();
    if (!b) return nullptr;
    clear_buffer(*b);
    b->engine_id = kEngineProfile.engine_id;
    b->punc = Punc[session];
    set_text(b->status, sizeof b->status, kEngineProfile.initial_status);
  }
  // Any key of -1 ends in this branch and never reaches the engine's handlers; without the
  // punctuation request it yields an empty result.
  if (key == -1) {
    // The adapter's punctuation request is never taken for a typed key.
    if (kEngineProfile.has_punctuation && ch == 6) {
      toggle_punctuation(*b);
    } else {
      b->commit[0] = '\0';
      b->op = kOpNone;
    }
    return im_commit(current, *b);
  }
  if (!engine_before_key(*b, key)) engine_key_handler(*b, key, ch, state);
  return im_commit(current, *b);
}

void IM_setmode(char* status, int session, int punct) {
  // Preparation and the property file come before the mode text is asked for, as the engine may
  // depend on either.
  engine_prepare_setmode();
  if (kEngineProfile.prop_name) read_property_file(kEngineProfile.prop_name, kEngineProfile.has_page_keys);
  // The caller's status array must hold 100 bytes. It is filled even for an invalid session, which
  // then changes nothing else.
  std::snprintf(status, 100, "%s", engine_mode_status());
  if (!valid_session(session)) return;
  // Stored first, because init_input_method copies this value into the buffer.
  if (kEngineProfile.has_punctuation) Punc[session] = punct;
  init_input_method(session);
}

void IM_close(int session) {
  if (valid_session(session)) init_input_method(session);
}

}  // namespace xim

namespace xim {

// A debugging aid: prints a result record.
void printi2x(const i2x_packet* p) {
  std::printf("2222Return from Aux_SetPuncSkb\n");
  std::printf("i2x->operation=%d\n", p->operation);
  std::printf("i2x->pre_str=%s\n", p->pre_str);
  std::printf("i2x->caret_pos=%d\n", p->caret_pos);
  // Only the first candidate row is printed, whatever luc_num says.
  std::printf("i2x->luc_str=%s\n", p->luc_str[0]);
  std::printf("i2x->luc_num=%d\n", p->luc_num);
  std::printf("i2x->commit_str=%s\n", p->commit_str);
  std::printf("i2x->status_str=%s\n", p->status_str);
  std::printf("i2x->error_num=%d\n", p->error_num);
}

}  // namespace xim
