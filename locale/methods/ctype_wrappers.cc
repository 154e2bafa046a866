// Class tests and case mappings on user (UCS-4) values: the value is
// brought into the dense code, handed to the locale's native ctype
// methods, and the result brought back.
#include "locale/methods/forms.h"
#include "locale/methods/methods.h"
#include "locale/methods/variant.h"

namespace kl = kit::locale;

namespace {

const lc_ctype_methods *native_ctype(const lc_ctype *ct) {
  return static_cast<const lc_ctype_methods *>(ct->hdr.native_methods);
}

// Maps through the native method `map`; values without a dense code, and
// results without a user code, come back unchanged.
template <typename Map>
wint_t map_case(const lc_ctype *ct, wint_t wc, Map map) {
  if (wc > static_cast<wint_t>(kl::kMaxUnicode)) return wc;
  const int32_t dense = kl::to_native_by_callback(ct->cmap, static_cast<int32_t>(wc));
  if (dense < 0) return wc;
  const wint_t mapped = map(static_cast<wint_t>(dense));
  if (mapped <= 0xFFFF) return mapped;
  const int32_t ucs = kl::to_user_by_callback(ct->cmap, static_cast<int32_t>(mapped));
  return ucs < 0 ? wc : static_cast<wint_t>(ucs);
}

}  // namespace

KIT_EXPORT int __iswctype_bc_utf8(const lc_ctype *ct, wint_t wc, unsigned mask) {
  if (wc > static_cast<wint_t>(kl::kMaxUnicode)) return 0;
  const int32_t dense = wc > 0xFFFF ? kl::dense_from_ucs(static_cast<int32_t>(wc)) : static_cast<int32_t>(wc);
  if (dense < 0) return 0;
  return native_ctype(ct)->iswctype(ct, static_cast<wint_t>(dense), mask);
}

KIT_EXPORT wint_t __towupper_bc_utf8(const lc_ctype *ct, wint_t wc) {
  return map_case(ct, wc, [ct](wint_t d) { return native_ctype(ct)->towupper(ct, d); });
}

KIT_EXPORT wint_t __towlower_bc_utf8(const lc_ctype *ct, wint_t wc) {
  return map_case(ct, wc, [ct](wint_t d) { return native_ctype(ct)->towlower(ct, d); });
}

KIT_EXPORT wint_t __towctrans_bc_utf8(const lc_ctype *ct, wint_t wc, int trans) {
  return map_case(ct, wc, [ct, trans](wint_t d) { return native_ctype(ct)->towctrans(ct, d, trans); });
}
