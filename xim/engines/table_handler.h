/* The key handler shared by the code-table engines hanja, kanji and pelsan:
 * typed lower-case keys narrow a code-table search, and the page of
 * candidates is chosen from with space, letters and digits. */
#ifndef XIM_ENGINES_TABLE_HANDLER_H
#define XIM_ENGINES_TABLE_HANDLER_H

#include "xim/core/engine.h"

namespace xim {

struct TableHandlerOptions {
  int page_size;             // candidates on a page
  const char* reserved_key;  // Ctrl+L opens this key's list; nullptr: none
};

// Loads the engine's code table (a path below the system root) at the
// first call; later calls do nothing.  A table that opens but is not sound
// is reported and left unloaded.
void read_code_table_once(const char* table_path);

void event_handle_table(SessionBuffer& b, int key, int ch, const TableHandlerOptions& options);

// Commits candidate `index` of the page when it is there; false otherwise.
bool select_candidate(SessionBuffer& b, int index);
// Shows the first page of the current search; returns the candidates copied.
int show_first_page(SessionBuffer& b, int page_size);
// Paging keys and selection keys common to the code-table handlers; false
// when the key is none of them.
bool handle_list_keys(SessionBuffer& b, int ch, int page_size);

}  // namespace xim

#endif
