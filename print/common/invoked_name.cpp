// Splitting of a filter's invoked name (see invoked_name.h).
#include "print/common/invoked_name.h"

#include <cstring>

namespace pfont {

// Drops everything up to the last slash, then cuts the base name at its first two dots:
// "/x/cns.p1.filter" gives "cns" and "p1", and the rest is discarded.
InvokedName SplitInvokedName(const char* invokedName) {
  const char* slash = std::strrchr(invokedName, '/');
  const std::string base = slash ? slash + 1 : invokedName;
  InvokedName name;
  const size_t first = base.find('.');
  name.first = base.substr(0, first);
  name.dotted = first != std::string::npos;
  if (name.dotted && first > 0) {
    // With only one dot, as in "cns.p1", the second part runs to the end.
    const size_t second = base.find('.', first + 1);
    name.second = base.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                     : second - first - 1);
  }
  return name;
}

}  // namespace pfont
