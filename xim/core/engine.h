/* The engine core shared by every engine library: per-session input
 * buffers, the key settings of "IM.prop", the punctuation symbols and the
 * copy of a buffer into the result record.  Each engine supplies its
 * profile and its key handler. */
#ifndef XIM_CORE_ENGINE_H
#define XIM_CORE_ENGINE_H

#include <cstddef>
#include <string>

#include "xim/core/code_table.h"
#include "xim/core/i2x.h"

namespace xim {

struct SessionBuffer {
  char preedit[257];
  int pre_len;
  char commit[512];
  char keys[256];
  int key_len;
  char* cand[kMaxCandidates];
  int first, last;            // matching entries; empty when last < first
  int page_first, page_last;  // the page copied into the result
  int page_pos;
  int op;
  int no_list;                // 1 while no candidate list is shown
  char status[32];
  int engine_id;
  int punc;                   // 0 full-width symbols, otherwise ASCII
};

struct EngineProfile {
  int engine_id;               // -1 for engines without one
  const char* initial_status;  // status of a new session buffer (GBK)
  const char* prop_name;       // engine name in "IM.prop"; nullptr: none read
  bool has_page_keys;          // "pageup"/"pagedown" apply
  int cand_block;              // bytes per candidate block
  int label_type;
  int preedit_limit;           // preedit bytes the handler keeps
  int keys_limit;              // typed keys the handler keeps
  bool status_cut_on_toggle;   // the toggle cuts the status to 4 bytes
  bool caret_whole_preedit;    // the whole preedit is drawn reversed
  bool has_punctuation;        // the engine toggles full-width symbols
};

// Supplied by each engine library.
extern const EngineProfile kEngineProfile;
void engine_key_handler(SessionBuffer& b, int key, int ch, int state);
// Runs before the key handler; true when it consumed the key.
bool engine_before_key(SessionBuffer& b, int key);
// Runs at the start of IM_setmode.
void engine_prepare_setmode();
// Status text at conversion on and after a reset.
const char* engine_mode_status();

// Process-wide key settings and code table.
// Without a property file the keys are those a property file with every
// entry would give, so that keys without a character are still forwarded.
struct ImRecord {
  char name[20] = {};
  char pagedown_key = '.';
  char pageup_key = ',';
  char del_char_key = 8;
  char del_str_key = 27;
  char symbol_key = 6;
  std::string path;
  CodeTable table;
};
extern ImRecord im;

void clear_buffer(SessionBuffer& b);
i2x_packet* im_commit(i2x_packet* packet, const SessionBuffer& b);
// A key the handler has no other use for: commit its symbol or forward it.
void handle_symbol(SessionBuffer& b, int ch);
// Commits the key's own character and empties the buffer.
void commit_key(SessionBuffer& b, int ch);
// Commits `text` (cut to the commit buffer) and empties the buffer.
void commit_text(SessionBuffer& b, const char* text);
// Empties the buffer with nothing to commit.
void discard_input(SessionBuffer& b);
int change_symbol(int ch, int punc, char* out);
int to_Chinese_symbols(int ch);
// Reads "IM.prop" for the engine's property name; -1 when no file opens.
int read_property_file(const char* engine_name, bool page_keys);
// The text of "\a" on standard output, flushed so it stays in order.
void beep();
void set_text(char* out, size_t size, const char* text);

}  // namespace xim

#endif
