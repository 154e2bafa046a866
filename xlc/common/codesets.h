// The code sets of an X locale as the converters see them: how many the
// locale database defines and, for each, its charset and bytes per
// character. Read through Xlib's resource and charset queries only.
#ifndef XLC_COMMON_CODESETS_H
#define XLC_COMMON_CODESETS_H

#include "platform/xlc/xlc_layer.h"

namespace xlc {

inline constexpr int kMaxCodeSets = 4;

struct CodeSet {
  XlcCharSet charset = nullptr;
  int char_size = 0;
};

struct CodeSets {
  int count = 0;
  CodeSet set[kMaxCodeSets];

  // True when code set k exists and holds characters of `bytes` bytes.
  bool usable(int k, int bytes) const {
    return k >= 0 && k < count && set[k].char_size == bytes;
  }
};

// Reads the code sets cs0, cs1, ... of the locale, stopping at the first
// missing one or at kMaxCodeSets.
CodeSets read_codesets(XLCd lcd);

}  // namespace xlc

#endif
