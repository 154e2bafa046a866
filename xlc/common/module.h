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

// The nine convert functions `prefix_mbstocs` ... `prefix_wcstocts` with C
// linkage (cstombs and cstowcs stay inside the module; the others are
// exported), and the module's method table `conv_methods` in slot order.
#define XLC_DEFINE_MODULE(prefix)                                        \
  extern "C" {                                                           \
  XLC_DEFINE_CONVERTER(XLC_EXPORT, prefix##_mbstocs, mbstocs)            \
  XLC_DEFINE_CONVERTER(XLC_EXPORT, prefix##_wcstocs, wcstocs)            \
  XLC_DEFINE_CONVERTER(XLC_EXPORT, prefix##_mbtocs, mbtocs)              \
  XLC_DEFINE_CONVERTER(static, prefix##_cstombs, cstombs)                \
  XLC_DEFINE_CONVERTER(static, prefix##_cstowcs, cstowcs)                \
  XLC_DEFINE_CONVERTER(XLC_EXPORT, prefix##_mbstocts, mbstocts)          \
  XLC_DEFINE_CONVERTER(XLC_EXPORT, prefix##_ctstombs, ctstombs)          \
  XLC_DEFINE_CONVERTER(XLC_EXPORT, prefix##_ctstowcs, ctstowcs)          \
  XLC_DEFINE_CONVERTER(XLC_EXPORT, prefix##_wcstocts, wcstocts)          \
  }                                                                      \
  namespace {                                                            \
  XlcConvMethodsRec conv_methods[xlc::kSlotCount] = {                    \
      {xlc::close_converter, prefix##_mbstocs, nullptr},                 \
      {xlc::close_converter, prefix##_wcstocs, nullptr},                 \
      {xlc::close_converter, prefix##_mbtocs, nullptr},                  \
      {xlc::close_converter, prefix##_cstombs, nullptr},                 \
      {xlc::close_converter, prefix##_cstowcs, nullptr},                 \
      {xlc::close_converter, prefix##_mbstocts, nullptr},                \
      {xlc::close_converter, prefix##_ctstombs, nullptr},                \
      {xlc::close_converter, prefix##_ctstowcs, nullptr},                \
      {xlc::close_converter, prefix##_wcstocts, nullptr},                \
  };                                                                     \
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
