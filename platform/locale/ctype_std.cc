// The standard ctype methods over a ctype record's tables, in the dense
// process code: class masks for the first 256 codes, then qidx/qmask; case
// mappings through chains of range tables.
#include <cerrno>
#include <cstring>

#include "platform/locale/layer.h"

namespace {

// Answers class and case questions by looking names up in the record's binding table and codes up
// in its mask and mapping tables. A name gives a mask or a mapping number, which the caller passes
// back with a code. Mapping numbers run from 1 to ntrans and index transtabs directly, so 0 can
// stand for "no such mapping", and a code without a mapping comes back unchanged.
const lc_transtab *chain_of(const lc_ctype *ct, int trans) {
  if (trans < 1 || trans > ct->ntrans) return nullptr;
  return &ct->transtabs[trans];
}

// The first table in the chain whose range holds the code decides. With first 97, code 100 reads
// table[3].
wint_t map_through(const lc_transtab *tab, wint_t wc) {
  for (; tab != nullptr; tab = tab->next) {
    if (tab->table == nullptr) continue;
    if (static_cast<lc_word>(wc) >= tab->first && static_cast<lc_word>(wc) <= tab->last)
      return static_cast<wint_t>(tab->table[wc - tab->first]);
  }
  return wc;
}

int trans_number(const lc_ctype *ct, const char *name) {
  for (lc_word i = 0; i < ct->nbind; ++i)
    if (ct->bindtab[i].kind == LC_BIND_TRANS && std::strcmp(ct->bindtab[i].name, name) == 0)
      return static_cast<int>(ct->bindtab[i].value);
  return 0;
}

}  // namespace

extern "C" unsigned __wctype_std(const lc_ctype *ct, const char *name) {
  if (ct == nullptr || name == nullptr) return 0;
  for (lc_word i = 0; i < ct->nbind; ++i)
    if (ct->bindtab[i].kind == LC_BIND_CLASS && std::strcmp(ct->bindtab[i].name, name) == 0)
      return static_cast<unsigned>(ct->bindtab[i].value);
  return 0;
}

extern "C" int __iswctype_std(const lc_ctype *ct, wint_t wc, unsigned mask) {
  if (ct == nullptr) return 0;
  if (wc <= 255) return (ct->masks[wc] & mask) != 0;
  if (static_cast<lc_word>(wc) > ct->qidx_max) return 0;  // outside the tables
  // qidx starts at code 256, so code 300 reads qidx[44], and that byte picks the mask in qmask.
  return (ct->qmask[ct->qidx[wc - 256]] & mask) != 0;
}

extern "C" wint_t __towctrans_std(const lc_ctype *ct, wint_t wc, int trans) {
  if (ct == nullptr) return wc;
  const lc_transtab *chain = chain_of(ct, trans);
  return chain == nullptr ? wc : map_through(chain, wc);
}

extern "C" wint_t __towupper_std(const lc_ctype *ct, wint_t wc) {
  // trans_number reads the record, so a null one must be caught here. Number 0 then makes
  // __towctrans_std return the code unchanged.
  return __towctrans_std(ct, wc, ct == nullptr ? 0 : trans_number(ct, "toupper"));
}

extern "C" wint_t __towlower_std(const lc_ctype *ct, wint_t wc) {
  return __towctrans_std(ct, wc, ct == nullptr ? 0 : trans_number(ct, "tolower"));
}

extern "C" int __wctrans_std(const lc_ctype *ct, const char *name) {
  return ct == nullptr || name == nullptr ? 0 : trans_number(ct, name);
}

extern "C" int __trwctype_std(const lc_ctype *, wint_t, unsigned) {
  errno = ENOSYS;
  return 0;
}
