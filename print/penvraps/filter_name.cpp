// Invoked-name parsing of the EUC text filter.
#include "print/penvraps/filter_name.h"

#include "print/common/invoked_name.h"

namespace penvraps {

// Splits the invoked name, then stores the parts only once both pass the length limit, so a
// refusal leaves the cleared result.
bool parse_filter_name(const char* invokedName, FilterName* name) {
  *name = FilterName();
  const pfont::InvokedName parts = pfont::SplitInvokedName(invokedName);
  std::string filter = parts.first;
  std::string printer = parts.second;
  // Checking the size first keeps size() - 2 from wrapping on a shorter name.
  if (!parts.dotted && filter.size() >= 2 && filter.compare(filter.size() - 2, 2, "ps") == 0) {
    filter = "euc";
    printer = "ps";
  }
  if (filter.size() > kMaxNameLength || printer.size() > kMaxNameLength) return false;
  name->filter = filter;
  name->printer = printer;
  return true;
}

}  // namespace penvraps
