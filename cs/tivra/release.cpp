/* libtivra's release routines: the deep family over the shared templates,
 * and the shallow xdr_free_* family for freshly decoded records, which
 * leaves the data blocks of requests and results alone. */
#include <cstdlib>

#include "cs/release.h"
#include "cs/tivra.h"

namespace rel = cs::release;

extern "C" {

// A size of 0 becomes one byte, so a null result means exhausted memory and not an empty request.
void* _tivra_malloc(size_t size) { return std::calloc(1, size == 0 ? 1 : size); }

void tivra_free_request(cs_request* first) { rel::request(first, true); }
void _tivra_free_cs_keyinfo(keyinfo* k, int self) { rel::keyInfo(k, self); }
void _tivra_free_cs_control(cs_control* c, int self) { rel::control(c, self); }
void _tivra_free_cs_text(cs_text* t, int self) { rel::text(t, self); }
void _tivra_free_cs_misc_label(cs_mlabel* l, int self) { rel::modeLabel(l, self); }
void _tivra_free_cs_interm(cs_interm* i, int self) { rel::interm(i, self); }
void _tivra_free_cs_select(cs_select* s, int self) { rel::select(s, self); }
void _tivra_free_cs_display(cs_display* d, int self) { rel::display(d, self); }
void _tivra_free_cs_field(cs_field* f, int self) { rel::field(f, self); }
void _tivra_free_cs_misc(cs_misc* m, int self) { rel::misc(m, self); }
void _tivra_free_cs_request(cs_request* r, int self) { rel::request(r, self); }
void _tivra_free_cs_callme(cs_callme* c, int self) { rel::callme(c, self); }
void _tivra_free_cs_result(cs_result* r, int self) { rel::result(r, self); }

void xdr_free_cs_session(cs_session*) {}
void xdr_free_cs_info(void* block) { std::free(block); }
void xdr_free_ctlresult(void* block) { std::free(block); }

// Frees what the key points to but not the key itself, which is embedded in request and result
// elements.
void xdr_free_keyinfo(keyinfo* k) {
  if (k == nullptr) return;
  rel::drop(k->keys);
  rel::drop(k->string);
}

// Frees the elements themselves along the whole chain, so each must be a heap block of its own. An
// element embedded in another record must not be passed.
void xdr_free_cs_request(cs_request* r) {
  while (r != nullptr) {
    cs_request* next = r->next;
    xdr_free_keyinfo(&r->key);
    std::free(r);
    r = next;
  }
}

// The text record itself stays, because it is a member of the interm, select and display records
// whose routines call this.
void xdr_free_cs_text(cs_text* t) {
  if (t == nullptr) return;
  rel::drop(t->data);
  rel::drop(t->attributes);
}

void xdr_free_interm(cs_interm* i) {
  if (i == nullptr) return;
  xdr_free_cs_text(&i->text);
  xdr_free_cs_text(&i->label.text);
}

void xdr_free_select(cs_select* s) {
  if (s == nullptr) return;
  xdr_free_cs_text(&s->title);
  xdr_free_cs_text(&s->items);
}

void xdr_free_display(cs_display* d) {
  if (d != nullptr) xdr_free_cs_text(&d->text);
}

void xdr_free_mode(cs_mode*) {}

// Handles the three field kinds that hold texts and skips others. A null array ends the loop at
// once, whatever the count says.
void xdr_free_misc(cs_misc* m) {
  if (m == nullptr) return;
  for (int i = 0; m->fields != nullptr && i < m->field_count; ++i) {
    cs_field* f = &m->fields[i];
    if (f->kind == CS_FIELD_INTERM) xdr_free_interm(&f->body.interm);
    else if (f->kind == CS_FIELD_DISPLAY) xdr_free_display(&f->body.display);
    else if (f->kind == CS_FIELD_SELECT) xdr_free_select(&f->body.select);
  }
  // Last, because the loop reads the fields inside this array.
  rel::drop(m->fields);
}

// The flag tells which body member is valid; testing the wrong one would free unrelated bytes as
// pointers. The callme itself is not freed, as it can be embedded in a result.
void xdr_free_cs_callme(cs_callme* c) {
  if (c == nullptr) return;
  if (c->flags & CS_CALLME_REQUEST) {
    // The embedded element is part of the callme; what follows it is not.
    xdr_free_keyinfo(&c->body.request.key);
    xdr_free_cs_request(c->body.request.next);
    // The chain is gone, so the surviving callme must not lead a later walk into it.
    c->body.request.next = nullptr;
  } else {
    rel::drop(c->body.control.data);
  }
}

// Each body is emptied before the element that contains it is freed, and the link is read before
// either. A type without a case loses only its element.
void xdr_free_cmdresult(cs_result* r) {
  while (r != nullptr) {
    cs_result* next = r->next;
    switch (r->type) {
      case CS_RES_CALLME: xdr_free_cs_callme(&r->body.callme); break;
      case CS_RES_INTERM: xdr_free_interm(&r->body.interm); break;
      case CS_RES_SELECT: xdr_free_select(&r->body.select); break;
      case CS_RES_MISC: xdr_free_misc(&r->body.misc); break;
      case CS_RES_TEXT: xdr_free_cs_text(&r->body.text); break;
      case CS_RES_KEYINFO: xdr_free_keyinfo(&r->body.key); break;
      default: break;
    }
    std::free(r);
    r = next;
  }
}

}  // extern "C"
