// The print filters learn what to print and for which printer from the name
// they were invoked under: "<first>.<second>.filter", by its base name.
#ifndef PRINT_COMMON_INVOKED_NAME_H
#define PRINT_COMMON_INVOKED_NAME_H

#include <string>

namespace pfont {

struct InvokedName {
  std::string first;   // up to the first dot (all of a dot-less name)
  std::string second;  // between the first and the second dot; empty without a dot
                       // or when the name starts with one
  bool dotted = false; // the base name holds a dot
};

InvokedName SplitInvokedName(const char* invokedName);

}  // namespace pfont

#endif
