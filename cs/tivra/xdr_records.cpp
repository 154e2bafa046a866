/* XDR (RFC 4506) encoding of the conversion-server records, field by field,
 * in both directions.  Chains travel as an element followed by a "more"
 * bool; they are walked iteratively so a long chain costs no stack. */
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "cs/tivra/plugin.h"
#include "cs/tivra/xdr_blocks.h"
#include "cs/xdr_cs.h"

using tivra::allocZeroed;
using tivra::decoding;
using tivra::encoding;

namespace {

// Each element of a chain takes at least this many bytes on the wire, which
// bounds the counts a decoder accepts from one datagram.
constexpr int kMaxKeys = 65536 / 8;
// A field costs at least its key and kind, two ints of 4 bytes each, so 65536 bytes hold no more
// than 65536 / 8 = 8192 of them. A higher count is refused before anything is allocated for it.
constexpr int kMaxFields = 65536 / 8;

// Takes pointers so that one list serves both directions: the ints are read from or written to the
// same places. The order of the list is the wire order, and the first failure stops the rest.
bool_t xdrInts(XDR* xdrs, std::initializer_list<int*> values) {
  for (int* v : values)
    if (!xdr_int(xdrs, v)) return FALSE;
  return TRUE;
}

// The optional data block of a request or result element.
bool_t xdrElementData(XDR* xdrs, int* size, void** data) {
  // When decoding this starts out false and xdr_bool fills it in. When encoding, a size without a
  // pointer, or a pointer with size 0, counts as no block.
  bool_t present = encoding(xdrs) && *size > 0 && *data != nullptr;
  if (!xdr_bool(xdrs, &present)) return FALSE;
  // The size travels only inside a present block, so a decoder that gets "absent" leaves size and
  // data as they were, zero in a freshly zeroed element.
  if (!present) return TRUE;
  if (!xdr_int(xdrs, size)) return FALSE;
  return tivra::xdrDataBlock(xdrs, *size, data);
}

// The "more" bool behind every chain element; decoding allocates the next.
template <typename Element>
bool_t xdrMore(XDR* xdrs, Element* element, bool* more) {
  bool_t flag = encoding(xdrs) && element->next != nullptr;
  if (!xdr_bool(xdrs, &flag)) return FALSE;
  *more = flag;
  if (flag && decoding(xdrs)) {
    // The new element is linked before it is filled, so if a later step fails the partly decoded
    // chain can still be reached from its first element. Zeroing leaves its own next null until
    // another "more" bool says otherwise.
    element->next = static_cast<Element*>(allocZeroed(1, sizeof(Element)));
    if (element->next == nullptr) return FALSE;
  }
  return TRUE;
}

bool_t xdrRequestElement(XDR* xdrs, cs_request* r) {
  return xdrInts(xdrs, {&r->region_type, &r->region_id, &r->sub_type, &r->sub_key}) &&
         xdr_keyinfo(xdrs, &r->key) && xdr_cs_selinfo(xdrs, &r->sel) &&
         xdrElementData(xdrs, &r->data_size, &r->data) && xdr_int(xdrs, &r->last);
}

// Picks the union member by r->type, so the type must already be set or decoded. An unlisted type
// moves no bytes and still succeeds, on both sides alike.
bool_t xdrResultBody(XDR* xdrs, cs_result* r) {
  switch (r->type) {
    case CS_RES_CALLME: return xdr_cs_callme(xdrs, &r->body.callme);
    case CS_RES_INTERM: return xdr_cs_interm(xdrs, &r->body.interm);
    case CS_RES_MODE: return xdr_cs_mode(xdrs, &r->body.mode);
    case CS_RES_SELECT: return xdr_cs_select(xdrs, &r->body.select);
    case CS_RES_MISC: return xdr_cs_misc(xdrs, &r->body.misc);
    case CS_RES_TEXT: return xdr_cs_text(xdrs, &r->body.text);
    case CS_RES_KEYINFO: return xdr_keyinfo(xdrs, &r->body.key);
    default: return TRUE;  // other types carry no body
  }
}

// The type has to come first, because the decoder needs it to choose the body that follows the
// data block.
bool_t xdrResultElement(XDR* xdrs, cs_result* r) {
  return xdr_int(xdrs, &r->type) && xdrElementData(xdrs, &r->data_size, &r->data) &&
         xdrResultBody(xdrs, r);
}

// A chain from `first`: each element, then its "more" bool.
template <typename Element>
bool_t xdrChain(XDR* xdrs, Element* first, bool_t (*routine)(XDR*, Element*)) {
  bool more = true;
  // The step to e->next runs before the test of more. After the last element e may therefore be
  // null, but the loop ends without using it.
  for (Element* e = first; more; e = e->next) {
    if (!routine(xdrs, e) || !xdrMore(xdrs, e, &more)) return FALSE;
  }
  return TRUE;
}

// A body of `Record` type behind a data pointer; decoding allocates it.
template <typename Record>
bool_t xdrBody(XDR* xdrs, void** data, bool_t (*routine)(XDR*, Record*)) {
  if (decoding(xdrs)) {
    *data = allocZeroed(1, sizeof(Record));
    if (*data == nullptr) return FALSE;
  } else if (*data == nullptr) {
    // No presence flag goes on the wire for these bodies, so the peer will expect the record.
    // Encoding without one has to fail rather than send nothing.
    return FALSE;
  }
  return routine(xdrs, static_cast<Record*>(*data));
}

// The control bodies common to cs_ctlin and cs_control.
bool_t xdrControlInBody(XDR* xdrs, int command, int size, void** data) {
  // Both callers put command and size through the stream before coming here, since command selects
  // the body and size limits the string of command 18. Other commands carry no body and leave
  // *data untouched.
  switch (command) {
    case 17: return xdrBody<cs_modeinfo>(xdrs, data, xdr_cs_modeinfo);
    case 18: {
      // The sign is tested before the cast, as -1 would otherwise turn into a huge unsigned limit.
      if (size < 0 || static_cast<u_int>(size) > tivra::kMaxBlock) return FALSE;
      char* text = static_cast<char*>(*data);
      // A typed local stands in for the void pointer because the string routine needs a char**. It
      // is stored back even on failure, so a pointer it may have set is not lost.
      bool_t ok = tivra::xdrOptionalString(xdrs, &text, static_cast<u_int>(size));
      *data = text;
      return ok;
    }
    case 19: return xdrBody<cs_cioinfo>(xdrs, data, xdr_cs_cioinfo);
    default: return TRUE;
  }
}

}  // namespace

extern "C" {

bool_t xdr_cs_def(XDR* xdrs, cs_def* def) {
  // Both the RPC and the IPC form are two ints after the host.
  return xdr_int(xdrs, &def->type) &&
         tivra::xdrOptionalField(xdrs, def->host, sizeof def->host) &&
         xdr_int(xdrs, &def->number1) && xdr_int(xdrs, &def->number2);
}

bool_t xdr_clnt_csinfo(XDR* xdrs, clnt_csinfo* info) {
  return xdrInts(xdrs, {&info->value1, &info->value2, &info->value3, &info->pid}) &&
         tivra::xdrOptionalField(xdrs, info->name, sizeof info->name) &&
         tivra::xdrOptionalField(xdrs, info->string, sizeof info->string);
}

bool_t xdr_cs_csinfo(XDR* xdrs, cs_csinfo* info) {
  // The name travels last, unlike its place in memory.
  return xdrInts(xdrs, {&info->value1, &info->value2, &info->value3}) &&
         tivra::xdrOptionalField(xdrs, info->name, sizeof info->name);
}

bool_t xdr_cs_session(XDR* xdrs, cs_session* s) {
  return xdr_int(xdrs, &s->id) && xdr_int(xdrs, &s->status) && xdr_cs_def(xdrs, &s->def) &&
         xdr_int(xdrs, &s->cs_conn) && xdr_cs_csinfo(xdrs, &s->info);
}

// XDR widens each unsigned short to 4 bytes, so a key takes 8 bytes on the wire, which is the
// divisor in kMaxKeys.
bool_t xdr_cs_keycode(XDR* xdrs, cs_keycode* key) {
  return xdr_u_short(xdrs, &key->code) && xdr_u_short(xdrs, &key->mask);
}

bool_t xdr_keyinfo(XDR* xdrs, keyinfo* key) {
  if (!xdrInts(xdrs, {&key->function, &key->count, &key->wide})) return FALSE;
  // The count has already gone out by itself. A record with count 3 and no keys sends 3 and then
  // false, so a receiver must test the keys pointer and not rely on count alone.
  bool_t keysPresent = encoding(xdrs) && key->keys != nullptr && key->count != 0;
  if (!xdr_bool(xdrs, &keysPresent)) return FALSE;
  if (keysPresent) {
    // Applies to both directions: a negative or oversized count also stops an encoder, before the
    // loop indexes keys.
    if (key->count < 0 || key->count > kMaxKeys) return FALSE;
    if (decoding(xdrs)) {
      key->keys = static_cast<cs_keycode*>(allocZeroed(key->count, sizeof(cs_keycode)));
      if (key->keys == nullptr) return FALSE;
    }
    for (int i = 0; i < key->count; ++i)
      if (!xdr_cs_keycode(xdrs, &key->keys[i])) return FALSE;
  }
  // The string has a presence bool of its own here, in front of whatever xdrOptionalString sends.
  // Both ends need it to stay in step.
  bool_t stringPresent = encoding(xdrs) && key->string != nullptr;
  if (!xdr_bool(xdrs, &stringPresent)) return FALSE;
  return !stringPresent || tivra::xdrOptionalString(xdrs, &key->string, tivra::kMaxBlock);
}

bool_t xdr_cs_selinfo(XDR* xdrs, cs_selinfo* s) {
  return xdrInts(xdrs, {&s->flags, &s->total, &s->per_page, &s->per_line, &s->fifth,
                        &s->first_shown, &s->last_shown, &s->current});
}

bool_t xdr_cs_request(XDR* xdrs, cs_request* first) {
  return xdrChain(xdrs, first, xdrRequestElement);
}

// Same body rules as the second half of xdr_cs_ctlin, without the session and without the branch
// for server-own commands.
bool_t xdr_cs_control(XDR* xdrs, cs_control* c) {
  return xdr_int(xdrs, &c->command) && xdr_int(xdrs, &c->size) &&
         xdrControlInBody(xdrs, c->command, c->size, &c->data);
}

bool_t xdr_cs_text(XDR* xdrs, cs_text* text) { return tivra::xdrText(xdrs, text, nullptr); }

bool_t xdr_cs_mlabel(XDR* xdrs, cs_mlabel* label) {
  return xdr_cs_text(xdrs, &label->text) && xdr_int(xdrs, &label->value);
}

bool_t xdr_cs_interm(XDR* xdrs, cs_interm* i) {
  return xdrInts(xdrs, {&i->region_id, &i->state, &i->value1, &i->value2, &i->value3}) &&
         xdr_cs_text(xdrs, &i->text) && xdr_cs_mlabel(xdrs, &i->label);
}

bool_t xdr_cs_select(XDR* xdrs, cs_select* s) {
  if (!xdrInts(xdrs, {&s->region_id, &s->state, &s->keep_flags, &s->value4, &s->item_count}))
    return FALSE;
  if (s->item_count < 0) return FALSE;
  return tivra::xdrAttributes(xdrs, &s->attribute, 1, 1) && xdr_cs_text(xdrs, &s->title) &&
         xdr_cs_selinfo(xdrs, &s->sel) && tivra::xdrText(xdrs, &s->items, &s->item_count);
}

bool_t xdr_cs_display(XDR* xdrs, cs_display* d) {
  // The third int travels after the fourth.
  return xdrInts(xdrs, {&d->region_id, &d->value1, &d->value2, &d->value4, &d->value3}) &&
         xdr_cs_text(xdrs, &d->text);
}

bool_t xdr_cs_field(XDR* xdrs, cs_field* f) {
  if (!xdr_int(xdrs, &f->key) || !xdr_int(xdrs, &f->kind)) return FALSE;
  switch (f->kind) {
    case CS_FIELD_NONE: return TRUE;
    case CS_FIELD_INTERM: return xdr_cs_interm(xdrs, &f->body.interm);
    case CS_FIELD_DISPLAY: return xdr_cs_display(xdrs, &f->body.display);
    case CS_FIELD_SELECT: return xdr_cs_select(xdrs, &f->body.select);
    // Unlike a result type, an unknown kind is an error. The fields lie back to back, and without
    // knowing the body the decoder could not find where the next one starts.
    default: return FALSE;
  }
}

bool_t xdr_cs_misc(XDR* xdrs, cs_misc* m) {
  if (!xdrInts(xdrs, {&m->region_id, &m->value1, &m->value2, &m->field_count})) return FALSE;
  // Checked before the allocation and the loop, both of which trust field_count.
  if (m->field_count < 0 || m->field_count > kMaxFields) return FALSE;
  if (decoding(xdrs)) {
    m->fields = static_cast<cs_field*>(allocZeroed(m->field_count, sizeof(cs_field)));
    if (m->fields == nullptr) return FALSE;
  } else if (m->field_count > 0 && m->fields == nullptr) {
    return FALSE;
  }
  for (int i = 0; i < m->field_count; ++i)
    if (!xdr_cs_field(xdrs, &m->fields[i])) return FALSE;
  return TRUE;
}

bool_t xdr_cs_mode(XDR* xdrs, cs_mode* m) {
  return xdr_int(xdrs, &m->value1) && xdr_int(xdrs, &m->value2) &&
         tivra::xdrOptionalField(xdrs, m->string, sizeof m->string) &&
         tivra::xdrAttributes(xdrs, m->attributes, 16, 16);
}

bool_t xdr_cs_callme(XDR* xdrs, cs_callme* c) {
  // The flags go first because their CS_CALLME_REQUEST bit decides which union member follows. The
  // first request sits inside the union, so decoding allocates only the further elements of its
  // chain.
  if (!xdr_int(xdrs, &c->flags)) return FALSE;
  if (c->flags & CS_CALLME_REQUEST) return xdr_cs_request(xdrs, &c->body.request);
  return xdr_cs_control(xdrs, &c->body.control);
}

bool_t xdr_cs_result(XDR* xdrs, cs_result* first) {
  return xdrChain(xdrs, first, xdrResultElement);
}

bool_t xdr_cs_modeinfo(XDR* xdrs, cs_modeinfo* m) {
  if (!tivra::xdrOptionalField(xdrs, m->name, sizeof m->name) || !xdr_int(xdrs, &m->kind))
    return FALSE;
  // Every kind other than CS_MODEINFO_NUMBER is carried as a string, so a new numeric kind would
  // need its own branch here on both sides.
  bool_t ok = m->kind == CS_MODEINFO_NUMBER
                  ? xdr_int(xdrs, &m->value.number)
                  : tivra::xdrOptionalField(xdrs, m->value.string, sizeof m->value.string);
  return ok && tivra::xdrOptionalField(xdrs, m->string2, sizeof m->string2);
}

bool_t xdr_cs_modelist(XDR* xdrs, cs_modelist* l) {
  if (!xdr_int(xdrs, &l->count)) return FALSE;
  // names is a fixed array inside the record, so the count must be within CS_MODELIST_MAX before
  // the loop indexes it.
  if (l->count < 0 || l->count > CS_MODELIST_MAX) return FALSE;
  for (int i = 0; i < l->count; ++i)
    if (!tivra::xdrOptionalField(xdrs, l->names[i], sizeof l->names[i])) return FALSE;
  return TRUE;
}

bool_t xdr_cs_cioinfo(XDR* xdrs, cs_cioinfo* info) { return xdr_int(xdrs, &info->value); }

bool_t xdr_cs_openin(XDR* xdrs, cs_openin* in) {
  return xdr_cs_def(xdrs, &in->def) && xdr_clnt_csinfo(xdrs, &in->info);
}

bool_t xdr_cs_openout(XDR* xdrs, cs_openout* out) {
  // The flag and the pointer must agree: present set with a null session is sent as absent.
  bool_t present = encoding(xdrs) ? out->present && out->session != nullptr : FALSE;
  if (!xdr_bool(xdrs, &present)) return FALSE;
  // Runs when encoding too, so the caller's own record is corrected to what was sent.
  out->present = present;
  if (!present) return TRUE;
  if (decoding(xdrs)) {
    out->session = static_cast<cs_session*>(allocZeroed(1, sizeof(cs_session)));
    if (out->session == nullptr) return FALSE;
  }
  return xdr_cs_session(xdrs, out->session);
}

bool_t xdr_cs_ctlin(XDR* xdrs, cs_ctlin* in) {
  if (!xdr_cs_session(xdrs, &in->session) || !xdr_int(xdrs, &in->command) ||
      !xdr_int(xdrs, &in->size))
    return FALSE;
  // Tested before the numbered commands, so a command with this bit never reaches the switch in
  // xdrControlInBody.
  if (in->command & CS_CTL_SERVER_OWN) return tivra::xdrServerOwnIn(xdrs, in);
  return xdrControlInBody(xdrs, in->command, in->size, &in->data);
}

bool_t xdr_cs_ctlout(XDR* xdrs, cs_ctlout* out) {
  if (!xdr_int(xdrs, &out->status) || !xdr_int(xdrs, &out->size)) return FALSE;
  // The command is not part of the reply. Whoever decodes must store the command of the request in
  // out->command beforehand, or the wrong body, or none, is read.
  if (out->command & CS_CTL_SERVER_OWN) return tivra::xdrServerOwnOut(xdrs, out);
  switch (out->command) {
    case 16: return xdrBody<cs_modelist>(xdrs, &out->data, xdr_cs_modelist);
    // The numbers do not mean the same body in both directions: command 18 takes a string in the
    // request and returns a cs_modeinfo here.
    case 18: return xdrBody<cs_modeinfo>(xdrs, &out->data, xdr_cs_modeinfo);
    case 32: return xdrBody<cs_mode>(xdrs, &out->data, xdr_cs_mode);
    default: return TRUE;
  }
}

bool_t xdr_cs_cmdin(XDR* xdrs, cs_cmdin* in) {
  if (!xdr_cs_session(xdrs, &in->session)) return FALSE;
  if (decoding(xdrs)) {
    in->requests = static_cast<cs_request*>(allocZeroed(1, sizeof(cs_request)));
    if (in->requests == nullptr) return FALSE;
  } else if (in->requests == nullptr) {
    return FALSE;
  }
  return xdr_cs_request(xdrs, in->requests);
}

bool_t xdr_cs_cmdout(XDR* xdrs, cs_cmdout* out) {
  if (!xdr_int(xdrs, &out->status)) return FALSE;
  // Here the head does have a flag, so a reply without results is valid and ends after the bool.
  bool_t present = encoding(xdrs) && out->results != nullptr;
  if (!xdr_bool(xdrs, &present)) return FALSE;
  if (!present) return TRUE;
  if (decoding(xdrs)) {
    out->results = static_cast<cs_result*>(allocZeroed(1, sizeof(cs_result)));
    if (out->results == nullptr) return FALSE;
  }
  return xdr_cs_result(xdrs, out->results);
}

bool_t xdr_cs_status(XDR* xdrs, int* status) { return xdr_int(xdrs, status); }

}  // extern "C"
