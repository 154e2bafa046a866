// The special-character menu of the Korean method: twelve labelled sets,
// each a run of KS X 1001 cells read through the EUC-KR table.
#ifndef MRV_KO_SPECIAL_CHARS_H
#define MRV_KO_SPECIAL_CHARS_H

#include <string>
#include <vector>

namespace mrv_ko {

inline constexpr int kSpecialSets = 12;

// The menu labels (UTF-8), in menu order.
extern const char* const sp[kSpecialSets];

// The characters of set i (UTF-8, one string each), in list order.
const std::vector<std::string>& special(int set);

}  // namespace mrv_ko

#endif
