// Boilerplate shared by the two converter modules: the method table, one
// opener per slot and the exported convert functions, all bound to the
// module's Scheme `kScheme` and method table `conv_methods`.
#ifndef XLC_COMMON_MODULE_H
#define XLC_COMMON_MODULE_H

#include "xlc/common/converter.h"

// Defines `int name(...)`, Xlib's convert signature, running `algorithm`.
#define XLC_DEFINE_CONVERTER(linkage, name, algorithm)                                   \
  linkage int name(XlcConv conv, XPointer* from, int* from_left, XPointer* to,           \
                   int* to_left, XPointer* args, int num_args) {                         \
    return xlc::algorithm(kScheme, conv, from, from_left, to, to_left, args, num_args);  \
  }

namespace xlc {

// The opener of slot `S` of a module's method table.
template <XlcConvMethodsRec* Table, int S>
XlcConv open_slot(XLCd from_lcd, const char*, XLCd, const char*) {
  return create_conv(from_lcd, &Table[S]);
}

template <XlcConvMethodsRec* Table>
constexpr XlcOpenConverterProc kOpeners[kSlotCount] = {
    open_slot<Table, 0>, open_slot<Table, 1>, open_slot<Table, 2>,
    open_slot<Table, 3>, open_slot<Table, 4>, open_slot<Table, 5>,
    open_slot<Table, 6>, open_slot<Table, 7>, open_slot<Table, 8>};

}  // namespace xlc

#endif
