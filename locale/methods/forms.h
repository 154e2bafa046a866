// The two wide-character forms: user (UCS-4) and native (dense code), and
// how each maps a decoded code point. The string and restartable functions
// go through the charmap's callbacks; the one-character functions through
// the library's own tables.
#ifndef LOCALE_METHODS_FORMS_H
#define LOCALE_METHODS_FORMS_H

#include "locale/methods/dense_code.h"
#include "locale/methods/methods.h"
#include "platform/locale/records.h"

namespace kit::locale {

enum class Form { kUser, kNative };

// -1 when the code point has no dense value.
inline int32_t to_native_by_callback(const lc_cmap *cmap, int32_t ucs) {
  if (ucs >= 0 && ucs <= 0xFFFF) return ucs;
  if (cmap != nullptr && cmap->to_native != nullptr) return cmap->to_native(cmap, ucs);
  return dense_from_ucs(ucs);
}

// A charmap that names this library's own callback gets its answer without
// the call: the callback is the same table look-up.
inline int32_t to_user_by_callback(const lc_cmap *cmap, int32_t dense) {
  if (dense >= 0 && dense <= 0xFFFF) return dense;
  if (cmap != nullptr && cmap->to_user != nullptr && cmap->to_user != __dense_u32_to_u32_utf8)
    return cmap->to_user(cmap, dense);
  return ucs_from_dense(dense);
}

template <Form F>
int32_t decoded_to_form(const lc_cmap *cmap, int32_t ucs) {
  return F == Form::kNative ? to_native_by_callback(cmap, ucs) : ucs;
}

template <Form F>
int32_t form_to_ucs(const lc_cmap *cmap, int32_t wc) {
  return F == Form::kNative ? to_user_by_callback(cmap, wc) : wc;
}

// The method table of the form, as the charmap record names it.
template <Form F>
const lc_charmap_methods *form_methods(const lc_cmap *cmap) {
  if (cmap == nullptr) return nullptr;
  return static_cast<const lc_charmap_methods *>(F == Form::kNative ? cmap->hdr.native_methods
                                                                    : cmap->hdr.user_methods);
}

}  // namespace kit::locale

#endif
