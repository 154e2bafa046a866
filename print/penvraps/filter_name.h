// The bitmap filters take their name and printer type from the name they
// were invoked under: "<name>.<printer>.filter", or a dot-less name ending
// in "ps" (printed as "euc" on "ps").
#ifndef PRINT_PENVRAPS_FILTER_NAME_H
#define PRINT_PENVRAPS_FILTER_NAME_H

#include <string>

namespace penvraps {

constexpr size_t kMaxNameLength = 15;

struct FilterName {
  std::string filter;   // "euc", or the first part of the invoked name
  std::string printer;  // "ps", or the second part; empty prints nothing
};

// False (with both parts empty) when a part is longer than 15 characters.
bool parse_filter_name(const char* invokedName, FilterName* name);

}  // namespace penvraps

#endif
