// The converter record, its opener and closer, and the shared loader.
#include "xlc/common/converter.h"

#include <new>

namespace xlc {

XlcConv create_conv(XLCd lcd, XlcConvMethods methods) {
  auto* conv = new (std::nothrow) Converter;
  if (conv == nullptr) return nullptr;
  conv->record.methods = methods;
  conv->record.state = reinterpret_cast<XPointer>(lcd);
  conv->codesets = read_codesets(lcd);
  return &conv->record;
}

void close_converter(XlcConv conv) {
  // The record is the first member, so the two addresses are the same.
  delete reinterpret_cast<Converter*>(conv);
}

XLCd load_locale(const char* name, const char* codeset, int compare_length,
                 const XlcOpenConverterProc openers[9]) {
  XLCd lcd = _XlcCreateLC(name, _XlcGenericMethods);
  if (lcd == nullptr) return nullptr;

  char* lc_codeset = nullptr;
  if (_XGetLCValues(lcd, "codeset", &lc_codeset, nullptr) != nullptr || lc_codeset == nullptr ||
      _XlcNCompareISOLatin1(lc_codeset, codeset, compare_length) != 0) {
    _XlcDestroyLC(lcd);
    return nullptr;
  }

  // Xlib's registration order; a failed registration leaves that
  // conversion to Xlib's own fallbacks.
  struct Registration {
    const char* from;
    const char* to;
    Slot slot;
  };
  static constexpr Registration kRegistrations[] = {
      {"multiByte", "charSet", kMbsToCs},      {"wideChar", "charSet", kWcsToCs},
      {"charSet", "multiByte", kCsToMbs},      {"charSet", "wideChar", kCsToWcs},
      {"multiByte", "char", kMbToCs},          {"multiByte", "compoundText", kMbsToCts},
      {"compoundText", "multiByte", kCtsToMbs}, {"compoundText", "wideChar", kCtsToWcs},
      {"wideChar", "compoundText", kWcsToCts},
  };
  for (const Registration& r : kRegistrations) {
    _XlcSetConverter(lcd, r.from, lcd, r.to, openers[r.slot]);
  }
  return lcd;
}

}  // namespace xlc
