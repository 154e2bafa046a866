/* The regions a server has shown, kept by libmorvane without their texts:
 * intermediate texts, displays, candidate selections and miscellaneous
 * groups of fields. */
#include <cstdlib>
#include <cstring>

#include "cs/morvane/session.h"

namespace morvane {
namespace {

// Reads the id through interm whatever the region's type, so it relies on the other record kinds
// keeping region_id in the same place.
int regionId(const ci_region* r) { return r->record.interm.region_id; }

// Resets without freeing: the struct assignment copied only what the caller's text refers to, and
// the stored region must not hold on to it.
void clearText(cs_text* t) { *t = cs_text{}; }

// The record must really be of the kind that `type` names, since it is cast unchecked.
// Miscellaneous groups do not come through here as a whole; loadMisc() calls this for their single
// fields.
void loadRecord(ci_region* region, int type, const void* record) {
  region->type = type;
  switch (type) {
    case CS_REGION_INTERM:
      region->record.interm = *static_cast<const cs_interm*>(record);
      clearText(&region->record.interm.text);
      clearText(&region->record.interm.label.text);
      break;
    case CS_REGION_DISPLAY:
      region->record.display = *static_cast<const cs_display*>(record);
      clearText(&region->record.display.text);
      break;
    case CS_REGION_SELECT:
      region->record.select = *static_cast<const cs_select*>(record);
      clearText(&region->record.select.title);
      clearText(&region->record.select.items);
      break;
    default: break;
  }
}

// Frees the fields through releaseRegions(), which calls back here for each. The region must
// already be out of its list, or the caller must have saved its next pointer.
void releaseRegion(ci_region* r) {
  releaseRegions(r->subs);
  std::free(r->collected_data);
  std::free(r->pending_data);
  delete r;
}

// Rebuilds a miscellaneous region's fields of kind 1 to 3; selection
// fields keep the kept flags of the field with the same key.
int loadMisc(ci_region* region, const cs_misc& misc) {
  region->type = CS_REGION_MISC;
  region->record.misc = {misc.region_id, misc.value1, misc.value2, misc.field_count};
  // The old fields are set aside, not freed, because the loop below still searches them for kept
  // flags.
  ci_region* old = region->subs;
  region->subs = nullptr;
  ci_region** tail = &region->subs;
  for (int i = 0; misc.fields != nullptr && i < misc.field_count; ++i) {
    const cs_field& f = misc.fields[i];
    // Skipped fields get no entry, so the list can be shorter than the stored field_count;
    // showRegion() counts the list itself for this reason.
    if (f.kind < CS_FIELD_INTERM || f.kind > CS_FIELD_SELECT) continue;
    auto* sub = new (std::nothrow) ci_region{};
    if (sub == nullptr) {
      // The fields built so far stay linked in the region and are freed with it; only the old list
      // has to go here.
      releaseRegions(old);
      return CS_NO_MEMORY;
    }
    loadRecord(sub, f.kind, &f.body);
    sub->sub_key = f.key;
    if (f.kind == CS_FIELD_SELECT)
      for (ci_region* o = old; o != nullptr; o = o->next)
        if (o->sub_key == f.key && o->type == CS_REGION_SELECT && flagsKept(o)) {
          sub->kept_flags = o->kept_flags;
          sub->record.select.keep_flags = o->record.select.keep_flags;
        }
    *tail = sub;
    tail = &sub->next;
  }
  releaseRegions(old);
  return CS_OK;
}

// Returns a region already known by this id even if its type differs, and the caller then loads
// the new record over it. A new region is all zero until then. *status is written only on failure,
// so it must start as CS_OK.
ci_region* findOrAppend(ci_session* s, int id, int* status) {
  if (ci_region* r = findRegion(s, id); r != nullptr) return r;
  auto* r = new (std::nothrow) ci_region{};
  if (r == nullptr) {
    *status = CS_NO_MEMORY;
    return nullptr;
  }
  ci_region** tail = &s->regions;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = r;
  return r;
}

}  // namespace

// Compares ids only and does not look into the fields of miscellaneous groups; findTopLevel() adds
// the check of the type.
ci_region* findRegion(ci_session* s, int regionId_) {
  for (ci_region* r = s->regions; r != nullptr; r = r->next)
    if (regionId(r) == regionId_) return r;
  return nullptr;
}

ci_region* findTopLevel(ci_session* s, const cs_request& request) {
  ci_region* top = findRegion(s, request.region_id);
  // A region of another type under the same id is not the one meant: its
  // record must not be read or written as the request's kind.
  return top != nullptr && top->type == request.region_type ? top : nullptr;
}

// The region a request means: for a miscellaneous group the field with the same key and type,
// otherwise the top-level region itself. Display fields are never a target, and null means that
// nothing fits.
ci_region* findTarget(ci_session* s, const cs_request& request) {
  ci_region* top = findTopLevel(s, request);
  if (top == nullptr || request.region_type != CS_REGION_MISC) return top;
  for (ci_region* sub = top->subs; sub != nullptr; sub = sub->next)
    if (sub->sub_key == request.sub_key && sub->type != CS_REGION_DISPLAY &&
        sub->type == request.sub_type)
      return sub;
  return nullptr;
}

// Takes the head by reference and leaves it null, so a released list can be released again or
// refilled.
void releaseRegions(ci_region*& list) {
  while (list != nullptr) {
    ci_region* next = list->next;
    releaseRegion(list);
    list = next;
  }
}

// Walks the links rather than the regions, so the head needs no special case. A region that is not
// in the list is left untouched.
void deleteRegion(ci_session* s, ci_region* region) {
  for (ci_region** link = &s->regions; *link != nullptr; link = &(*link)->next) {
    if (*link == region) {
      *link = region->next;
      // Without this the session would keep a pointer to freed memory.
      if (s->switch_region == region) s->switch_region = nullptr;
      releaseRegion(region);
      return;
    }
  }
}

int registerResult(ci_session* s, const cs_result& result) {
  int status = CS_OK;
  switch (result.type) {
    case CS_RES_INTERM: {
      const cs_interm& i = result.body.interm;
      // A result with state 0 changes nothing, not even for an unknown id.
      if (i.state == 0) return CS_OK;
      ci_region* r = findOrAppend(s, i.region_id, &status);
      if (r != nullptr) loadRecord(r, CS_REGION_INTERM, &i);
      return status;
    }
    case CS_RES_SELECT: {
      const cs_select& sel = result.body.select;
      if (sel.state == 0) return CS_OK;
      // Deletes the region instead of storing it, and an unknown id is no error. The test for
      // state 0 comes first, so such a result deletes nothing.
      if (sel.keep_flags == 4) {
        if (ci_region* r = findRegion(s, sel.region_id); r != nullptr) deleteRegion(s, r);
        return CS_OK;
      }
      ci_region* r = findOrAppend(s, sel.region_id, &status);
      if (r != nullptr) loadRecord(r, CS_REGION_SELECT, &sel);
      return status;
    }
    case CS_RES_MISC: {
      const cs_misc& m = result.body.misc;
      // Here value1 decides: 2 removes the group with all its fields, any other value rebuilds it.
      if (m.value1 == 2) {
        if (ci_region* r = findRegion(s, m.region_id); r != nullptr) deleteRegion(s, r);
        return CS_OK;
      }
      ci_region* r = findOrAppend(s, m.region_id, &status);
      return r != nullptr ? loadMisc(r, m) : status;
    }
    default: return CS_OK;
  }
}

int showRegion(ci_session* s, const cs_request& request) {
  ci_region* top = nullptr;
  int type = request.region_type;
  bool addressed = type == CS_REGION_INTERM || type == CS_REGION_SELECT || type == CS_REGION_MISC;
  // Checked before the flush, so a request for an unknown region is refused without sending the
  // queue on. The pointer is not kept, because the flush can make it stale.
  if (addressed && findTopLevel(s, request) == nullptr) return CS_BAD_REQUEST;
  if (int status = flushQueue(s); status != CS_OK) return status;
  // The answer to the queued requests may have reloaded or deleted it.
  if (addressed && (top = findTopLevel(s, request)) == nullptr) return CS_BAD_REQUEST;
  ci_result* record = appendRecord(s);
  if (record == nullptr) return CS_NO_MEMORY;
  record->kind = CI_RES_KEY;
  cs_result& r = record->body.result;
  r.type = type;
  if (top == nullptr) return CS_OK;
  if (type == CS_REGION_INTERM) {
    r.body.interm = top->record.interm;
    // Only the copy in the result gets state 0; the stored region keeps its own. The copied texts
    // are empty, as loadRecord() cleared them.
    r.body.interm.state = 0;
  } else if (type == CS_REGION_SELECT) {
    r.body.select = top->record.select;
    r.body.select.state = 0;
  } else {
    int n = 0;
    // Counted first, because the block for the fields is allocated in one piece.
    for (ci_region* sub = top->subs; sub != nullptr; sub = sub->next) ++n;
    auto* fields = static_cast<cs_field*>(ownBlock(s, nullptr, sizeof(cs_field) * n));
    if (fields == nullptr) return CS_NO_MEMORY;
    int i = 0;
    for (ci_region* sub = top->subs; sub != nullptr; sub = sub->next, ++i) {
      cs_field& f = fields[i];
      f.key = sub->sub_key;
      f.kind = sub->type;
      if (sub->type == CS_REGION_INTERM) f.body.interm = sub->record.interm;
      else if (sub->type == CS_REGION_DISPLAY) f.body.display = sub->record.display;
      else f.body.select = sub->record.select;
      // Only the field the request names gets state 0; its neighbours are reported with the state
      // they were stored with.
      if (sub->sub_key == request.sub_key) {
        if (sub->type == CS_REGION_INTERM) f.body.interm.state = 0;
        if (sub->type == CS_REGION_SELECT) f.body.select.state = 0;
      }
    }
    r.body.misc = cs_misc{top->record.misc.region_id, top->record.misc.value1,
                          top->record.misc.value2, n, fields};
  }
  return CS_OK;
}

}  // namespace morvane
