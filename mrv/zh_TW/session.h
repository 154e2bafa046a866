// Sessions of the Traditional Chinese method: the seven input methods,
// input states 0 (nothing typed) to 3 (stepping through candidates), the
// candidate list and the negotiation of its page size.
#ifndef MRV_ZH_TW_SESSION_H
#define MRV_ZH_TW_SESSION_H

#include <cstddef>
#include <string>
#include <vector>

#include "platform/mrv/mrv_interface.h"

namespace mrv_zh {

inline constexpr size_t kMaxKeys = 8;

struct Session {
  int method = 1;
  int state = 0;
  const char* label = nullptr;
  std::string keys;                // the typed keys
  std::vector<size_t> display;     // bytes each key added to the preedit
  std::string typed;               // the preedit of the typed keys
  std::vector<std::string> candidates;
  size_t index = 0;                // page start, or the candidate shown
};

// The page size of candidate lists (Maximum_Cans).
int& maximum_cans();
// Sets it from LUC_MAX (10 to 24, 24 when unset).
void maximum_cans_from_env();

// The label of a method (1 to 7).
const char* method_label(int method);

void do_sess_reset(Session* s);
// Handles one event of a chain.
void handle_event(Session* s, const ec_event* event);

}  // namespace mrv_zh

#endif
