// Category initialisation: each record's init function checks that the
// record is one this layer can work with before anything calls through it.
#include <cstring>

#include "platform/locale/layer.h"

namespace {

// Each function here takes an untyped record, checks its header against the expected type and
// size, then checks the fields of that category, and answers 0 for usable or -1 for refused. The
// header test comes first in every chain, and short-circuit evaluation keeps the later fields from
// being read when it fails. The checks look at pointers, counts and ranges, not at the contents of
// tables or strings.
bool header_ok(const void *record, lc_word type, size_t size) {
  const auto *h = static_cast<const lc_header *>(record);
  return h != nullptr && h->type == type && h->magic == LC_MAGIC && h->version == LC_VERSION &&
         h->size == static_cast<lc_word>(size) && h->user_methods != nullptr && h->native_methods != nullptr;
}

template <typename T>
bool all_set(const T *const *strings, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (strings[i] == nullptr) return false;
  return true;
}

int verdict(bool ok) { return ok ? 0 : -1; }

}  // namespace

extern "C" int __locale_init(const void *record) {
  const auto *loc = static_cast<const lc_loc *>(record);
  // Slot 0 of the string table must be set as well, although the named langinfo items start at 1.
  // The pointers to the category records are not looked at here; the loader tests those itself.
  return verdict(header_ok(record, LC_TYPE_ROOT, sizeof(lc_loc)) && loc->nstrings == LC_LI_COUNT &&
                 loc->lconv != nullptr && all_set(loc->strings, LC_LI_COUNT));
}

extern "C" int __charmap_init(const void *record) {
  const auto *cm = static_cast<const lc_cmap *>(record);
  if (!header_ok(record, LC_TYPE_CHARMAP, sizeof(lc_cmap))) return -1;
  // header_ok has already shown both table pointers to be non-null, so the methods can be read
  // through them below.
  const auto *user = static_cast<const lc_charmap_methods *>(cm->hdr.user_methods);
  const auto *native = static_cast<const lc_charmap_methods *>(cm->hdr.native_methods);
  return verdict(cm->to_native != nullptr && cm->to_user != nullptr && cm->codeset != nullptr &&
                 cm->min_char_len >= 1 && cm->max_char_len >= cm->min_char_len && user->mbrtowc != nullptr &&
                 native->mbrtowc != nullptr && user->wcrtomb != nullptr && native->wcrtomb != nullptr);
}

extern "C" int __ctype_init(const void *record) {
  const auto *ct = static_cast<const lc_ctype *>(record);
  // A qidx_max of 255 is the smallest allowed and means that no code above the first 256 has a
  // class. Zero counts of bindings and mappings pass, but their tables must still be present.
  return verdict(header_ok(record, LC_TYPE_CTYPE, sizeof(lc_ctype)) && ct->cmap != nullptr &&
                 ct->upper != nullptr && ct->lower != nullptr && ct->masks != nullptr && ct->qmask != nullptr &&
                 ct->qidx != nullptr && ct->qidx_max >= 255 && ct->bindtab != nullptr && ct->transtabs != nullptr &&
                 ct->transname != nullptr && ct->ntrans >= 0 && ct->nbind >= 0);
}

extern "C" int __collate_init(const void *record) {
  const auto *co = static_cast<const lc_coll *>(record);
  // Both weight tables are required, since each character takes its weights from the pair. The
  // substitution list may be null only when nsubs is 0.
  return verdict(header_ok(record, LC_TYPE_COLLATE, sizeof(lc_coll)) && co->cmap != nullptr &&
                 co->colltbl != nullptr && co->colltbl[0] != nullptr && co->colltbl[1] != nullptr &&
                 co->max_code0 >= 0 && co->nsubs >= 0 && (co->nsubs == 0 || co->substrs != nullptr));
}

extern "C" int __numeric_init(const void *record) {
  const auto *n = static_cast<const lc_num *>(record);
  return verdict(header_ok(record, LC_TYPE_NUMERIC, sizeof(lc_num)) && n->decimal_point != nullptr &&
                 n->thousands_sep != nullptr && n->grouping != nullptr);
}

extern "C" int __monetary_init(const void *record) {
  const auto *m = static_cast<const lc_mon *>(record);
  // The other monetary strings may be null, so code reading them must test first.
  return verdict(header_ok(record, LC_TYPE_MONETARY, sizeof(lc_mon)) && m->int_curr_symbol != nullptr &&
                 m->currency_symbol != nullptr && m->negative_sign != nullptr);
}

extern "C" int __time_init(const void *record) {
  const auto *t = static_cast<const lc_time *>(record);
  // Only the names and the era list are required; the format strings are not tested.
  return verdict(header_ok(record, LC_TYPE_TIME, sizeof(lc_time)) && all_set(t->day, 7) && all_set(t->abday, 7) &&
                 all_set(t->mon, 12) && all_set(t->abmon, 12) && t->era_strings != nullptr);
}

extern "C" int __messages_init(const void *record) {
  const auto *m = static_cast<const lc_messages *>(record);
  return verdict(header_ok(record, LC_TYPE_MESSAGES, sizeof(lc_messages)) && m->yesexpr != nullptr &&
                 m->noexpr != nullptr);
}
