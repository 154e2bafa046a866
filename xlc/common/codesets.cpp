// Code sets of an X locale, from the XLC_XLOCALE resources "csN.length" and
// "csN.ct_encoding" and the charset records Xlib built from them.
#include "xlc/common/codesets.h"

#include <cstdio>
#include <string>

namespace xlc {
namespace {

// First value of the resource "cs<k>.<field>", or null.
const char* codeset_resource(XLCd lcd, int k, const char* field) {
  char name[32];
  std::snprintf(name, sizeof name, "cs%d.%s", k, field);
  char** value = nullptr;
  int count = 0;
  _XlcGetResource(lcd, "XLC_XLOCALE", name, &value, &count);
  return count > 0 && value != nullptr ? value[0] : nullptr;
}

// A ct_encoding value is "NAME:SIDE" optionally followed by ":" and the
// designation; the charset is registered under "NAME:SIDE".
XlcCharSet charset_of(const char* ct_encoding) {
  std::string name(ct_encoding);
  const auto first = name.find(':');
  if (first != std::string::npos) {
    const auto second = name.find(':', first + 1);
    if (second != std::string::npos) name.resize(second);
  }
  return _XlcGetCharSet(name.c_str());
}

}  // namespace

CodeSets read_codesets(XLCd lcd) {
  CodeSets sets;
  if (lcd == nullptr) return sets;
  for (int k = 0; k < kMaxCodeSets; ++k) {
    if (codeset_resource(lcd, k, "length") == nullptr) break;
    CodeSet& set = sets.set[k];
    if (const char* encoding = codeset_resource(lcd, k, "ct_encoding")) {
      set.charset = charset_of(encoding);
    }
    if (set.charset != nullptr) {
      int size = 0;
      if (_XlcGetCSValues(set.charset, "charSize", &size, nullptr) == nullptr) set.char_size = size;
    }
    sets.count = k + 1;
  }
  return sets;
}

}  // namespace xlc
