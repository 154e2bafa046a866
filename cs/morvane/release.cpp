/* libmorvane's release routines for the front end: the shared family under
 * its own names, and the three of its own records. */
#include <cstdlib>

#include "cs/morvane.h"
#include "cs/release.h"

namespace rel = cs::release;

extern "C" {

// The wrappers up to ci_free_cs_result pass both arguments on unchanged, so what is freed is
// decided in cs::release alone. extern "C" keeps their names unmangled for the front end.
void ci_free_cs_keyinfo(keyinfo* k, int self) { rel::keyInfo(k, self); }
void ci_free_cs_control(cs_control* c, int self) { rel::control(c, self); }
void ci_free_cs_text(cs_text* t, int self) { rel::text(t, self); }
void ci_free_cs_misc_label(cs_mlabel* l, int self) { rel::modeLabel(l, self); }
void ci_free_cs_interm(cs_interm* i, int self) { rel::interm(i, self); }
void ci_free_cs_select(cs_select* s, int self) { rel::select(s, self); }
void ci_free_cs_display(cs_display* d, int self) { rel::display(d, self); }
void ci_free_cs_field(cs_field* f, int self) { rel::field(f, self); }
void ci_free_cs_misc(cs_misc* m, int self) { rel::misc(m, self); }
void ci_free_cs_request(cs_request* r, int self) { rel::request(r, self); }
void ci_free_cs_callme(cs_callme* c, int self) { rel::callme(c, self); }
void ci_free_cs_result(cs_result* r, int self) { rel::result(r, self); }
// Passes a fixed true, so unlike the routines above it leaves the caller no choice about the first
// request.
void _ci_free_request(cs_request* first) { rel::request(first, true); }

void ci_free_ci_result(ci_result* first, int self) {
  // The empty callback means that this record type adds no release step of its own to the chain.
  rel::chain(first, self, [](ci_result*) {});
}

void ci_free_cio_control(cs_control* c, int self) { rel::control(c, self); }

void ci_free_ci_csinfo(ci_csinfo* info, int self) {
  if (info == nullptr) return;
  // A null array is skipped whatever its count says. The strings go before the array that holds
  // their pointers.
  for (int i = 0; info->strings1 != nullptr && i < info->count1; ++i) std::free(info->strings1[i]);
  rel::drop(info->strings1);
  for (int i = 0; info->strings2 != nullptr && i < info->count2; ++i) std::free(info->strings2[i]);
  rel::drop(info->strings2);
  // Taken by reference, so drop() works on the field itself and not on a copy.
  for (void*& p : info->extra) rel::drop(p);
  if (self) std::free(info);
}

}  // extern "C"
