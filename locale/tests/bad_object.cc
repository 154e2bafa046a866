// A locale object for the loader's tests: its root record is sound unless
// KIT_BAD_OBJECT_FAULT names one fault to put into it.
#include <cstdlib>
#include <string>

#include "platform/locale/layer.h"

namespace {

int refuse(const void *) { return -1; }

const char *const strings[LC_LI_COUNT] = {""};
lc_loc_methods methods = {0, __nl_langinfo_std, __localeconv_std, {}};
lc_lconv conv = {};
lc_loc root;

}  // namespace

extern "C" __attribute__((visibility("default"))) const lc_loc *instantiate() {
  root = {};
  root.hdr = {LC_TYPE_ROOT, LC_MAGIC, LC_VERSION, sizeof(lc_loc), __locale_init, 0, &methods, &methods};
  root.lconv = &conv;
  root.nstrings = LC_LI_COUNT;
  for (int i = 0; i < LC_LI_COUNT; ++i) root.strings[i] = strings[0];
  const char *fault = std::getenv("KIT_BAD_OBJECT_FAULT");
  const std::string f = fault == nullptr ? "" : fault;
  if (f == "bad_magic") root.hdr.magic = 1520;
  if (f == "bad_version") root.hdr.version = 3;
  if (f == "bad_type") root.hdr.type = LC_TYPE_CHARMAP;
  if (f == "bad_size") root.hdr.size = 308;
  if (f == "refused") root.hdr.init = refuse;
  return &root;
}
