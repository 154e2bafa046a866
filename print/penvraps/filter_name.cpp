// Invoked-name parsing of the EUC text filter.
#include "print/penvraps/filter_name.h"

#include <cstring>

namespace penvraps {

bool parse_filter_name(const char* invokedName, FilterName* name) {
  *name = FilterName();
  const char* slash = std::strrchr(invokedName, '/');
  const std::string base = slash ? slash + 1 : invokedName;

  // "%[^.].%[^.].filter": a first part, a dot, a second part.
  const size_t firstDot = base.find('.');
  std::string filter = base.substr(0, firstDot);
  std::string printer;
  if (firstDot != std::string::npos && firstDot > 0) {
    const size_t secondDot = base.find('.', firstDot + 1);
    printer = base.substr(firstDot + 1, secondDot == std::string::npos
                                            ? std::string::npos
                                            : secondDot - firstDot - 1);
  }
  if (firstDot == std::string::npos && base.size() >= 2 &&
      base.compare(base.size() - 2, 2, "ps") == 0) {
    filter = "euc";
    printer = "ps";
  }
  if (filter.size() > kMaxNameLength || printer.size() > kMaxNameLength) return false;
  name->filter = filter;
  name->printer = printer;
  return true;
}

}  // namespace penvraps
