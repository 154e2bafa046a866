/* "U_G.MAP": Unicode to GBK as fixed 9-byte records, four upper-case hex
 * digits of the code point, four of the GBK code and a newline, sorted by
 * code point. */
#ifndef XIM_ENGINES_U_G_MAP_H
#define XIM_ENGINES_U_G_MAP_H

#include <cstddef>
#include <string>

namespace xim {

inline constexpr size_t kMaxGbkHanzi = 23940;

// Loads the map once a process; false (with a message) for a map refused.
bool read_U_G_table();
// Parses map bytes into the table; false with the reason in *error.
bool parse_U_G_map(const std::string& bytes, std::string* error);
// The four GBK digits for four Unicode digits (upper-cased in place), or "0000".
void search_gbk_code(char* digits, char* out);

}  // namespace xim

#endif
