// langinfo, localeconv, the generic mbsinit and mbrlen, and the category
// functions this layer leaves unsupported.
#include <cerrno>

#include "platform/locale/layer.h"

extern "C" const char *__nl_langinfo_std(const lc_loc *loc, int item) {
  if (loc == nullptr || item < 0 || item >= loc->nstrings || item >= LC_LI_COUNT) return "";
  return loc->strings[item];
}

extern "C" const lc_lconv *__localeconv_std(const lc_loc *loc) { return loc == nullptr ? nullptr : loc->lconv; }

extern "C" int __mbsinit_gen(const lc_cmap *, const lc_mbstate *ps) {
  return ps == nullptr || ps->bytes[LC_MBSTATE_COUNT] == 0;
}

// The length of the next character does not depend on the form, so the
// user table's mbrtowc answers for both.
extern "C" size_t __mbrlen_gen(const lc_cmap *cmap, const char *s, size_t n, lc_mbstate *ps) {
  static lc_mbstate own_state;
  const auto *m = cmap == nullptr ? nullptr : static_cast<const lc_charmap_methods *>(cmap->hdr.user_methods);
  if (m == nullptr || m->mbrtowc == nullptr) {
    errno = EINVAL;
    return static_cast<size_t>(-1);
  }
  return m->mbrtowc(cmap, nullptr, s, n, ps != nullptr ? ps : &own_state);
}

extern "C" ssize_t __strfmon_std(const void *, char *, size_t, const char *, ...) {
  errno = ENOSYS;
  return -1;
}
extern "C" size_t __strftime_std(const void *, char *, size_t, const char *, const void *) {
  errno = ENOSYS;
  return 0;
}
extern "C" char *__strptime_std(const void *, const char *, const char *, void *) {
  errno = ENOSYS;
  return nullptr;
}
extern "C" void *__getdate_std(const void *, const char *) {
  errno = ENOSYS;
  return nullptr;
}
extern "C" size_t __wcsftime_std(const void *, wchar_t *, size_t, const char *, const void *) {
  errno = ENOSYS;
  return 0;
}
