// The converter record every opener hands to Xlib, and the nine converter
// algorithms of the X locale modules, run over a module's Scheme. All follow
// Xlib's converter convention: advance *from and *to, lower *from_left and
// *to_left by what was used, return the number of unconvertible input
// characters or -1.
#ifndef XLC_COMMON_CONVERTER_H
#define XLC_COMMON_CONVERTER_H

#include "platform/xlc/xlc_layer.h"
#include "xlc/common/codesets.h"
#include "xlc/common/scheme.h"

#define XLC_EXPORT __attribute__((visibility("default")))

namespace xlc {

// The record Xlib sees first, then what the converters look up once per
// open: the code sets of the locale the converter was opened for.
struct Converter {
  XlcConvRec record;
  CodeSets codesets;
};

// Allocates a converter for `lcd` with `methods`; null when out of memory.
XlcConv create_conv(XLCd lcd, XlcConvMethods methods);
void close_converter(XlcConv conv);

// The loader shared by the modules: builds the generic locale record for
// `name` and keeps it when the locale's code set starts with `codeset` (its
// first `compare_length` characters, ISO Latin-1 case ignored), registering
// the nine openers in the order Xlib expects them. Null otherwise.
XLCd load_locale(const char* name, const char* codeset, int compare_length,
                 const XlcOpenConverterProc openers[9]);

// Converter slots, in the order of the method table.
enum Slot {
  kMbsToCs = 0,
  kWcsToCs = 1,
  kMbToCs = 2,
  kCsToMbs = 3,
  kCsToWcs = 4,
  kMbsToCts = 5,
  kCtsToMbs = 6,
  kCtsToWcs = 7,
  kWcsToCts = 8,
  kSlotCount = 9
};

#define XLC_CONVERT_ARGS \
  XlcConv conv, XPointer *from, int *from_left, XPointer *to, int *to_left, XPointer *args, \
      int num_args

int mbstocs(const Scheme& scheme, XLC_CONVERT_ARGS);
int wcstocs(const Scheme& scheme, XLC_CONVERT_ARGS);
int mbtocs(const Scheme& scheme, XLC_CONVERT_ARGS);
int cstombs(const Scheme& scheme, XLC_CONVERT_ARGS);
int cstowcs(const Scheme& scheme, XLC_CONVERT_ARGS);
int mbstocts(const Scheme& scheme, XLC_CONVERT_ARGS);
int ctstombs(const Scheme& scheme, XLC_CONVERT_ARGS);
int ctstowcs(const Scheme& scheme, XLC_CONVERT_ARGS);
int wcstocts(const Scheme& scheme, XLC_CONVERT_ARGS);

}  // namespace xlc

#endif
