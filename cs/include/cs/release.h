/* Release of the conversion-server records: each routine frees what a
 * record points to and, when asked, the record itself.  Shared by libtivra
 * and libmorvane, which export the family under their own names. */
#ifndef CS_RELEASE_H
#define CS_RELEASE_H

#include <cstdlib>

#include "cs/records.h"

namespace cs::release {

template <typename T>
inline void drop(T*& pointer) {
  std::free(pointer);
  pointer = nullptr;
}

inline void keyInfo(keyinfo* k, bool self) {
  if (k == nullptr) return;
  drop(k->keys);
  drop(k->string);
  if (self) std::free(k);
}

inline void control(cs_control* c, bool self) {
  if (c == nullptr) return;
  drop(c->data);
  if (self) std::free(c);
}

inline void text(cs_text* t, bool self) {
  if (t == nullptr) return;
  drop(t->data);
  drop(t->attributes);
  if (self) std::free(t);
}

inline void modeLabel(cs_mlabel* l, bool self) {
  if (l == nullptr) return;
  text(&l->text, false);
  if (self) std::free(l);
}

inline void interm(cs_interm* i, bool self) {
  if (i == nullptr) return;
  text(&i->text, false);
  modeLabel(&i->label, false);
  if (self) std::free(i);
}

inline void select(cs_select* s, bool self) {
  if (s == nullptr) return;
  text(&s->title, false);
  text(&s->items, false);
  if (self) std::free(s);
}

inline void display(cs_display* d, bool self) {
  if (d == nullptr) return;
  text(&d->text, false);
  if (self) std::free(d);
}

inline void field(cs_field* f, bool self) {
  if (f == nullptr) return;
  switch (f->kind) {
    case CS_FIELD_INTERM: interm(&f->body.interm, false); break;
    case CS_FIELD_DISPLAY: display(&f->body.display, false); break;
    case CS_FIELD_SELECT: select(&f->body.select, false); break;
    default: break;
  }
  if (self) std::free(f);
}

inline void misc(cs_misc* m, bool self) {
  if (m == nullptr) return;
  for (int i = 0; m->fields != nullptr && i < m->field_count; ++i) field(&m->fields[i], false);
  drop(m->fields);
  if (self) std::free(m);
}

// A chain: every element's parts, every element after the first, and the
// first only when `self` is set (else its next pointer is cleared).
template <typename Element, typename Parts>
inline void chain(Element* first, bool self, Parts parts) {
  if (first == nullptr) return;
  Element* rest = first->next;
  parts(first);
  first->next = nullptr;
  if (self) std::free(first);
  while (rest != nullptr) {
    Element* next = rest->next;
    parts(rest);
    std::free(rest);
    rest = next;
  }
}

inline void request(cs_request* first, bool self) {
  chain(first, self, [](cs_request* r) {
    keyInfo(&r->key, false);
    drop(r->data);
  });
}

inline void callme(cs_callme* c, bool self) {
  if (c == nullptr) return;
  if (c->flags & CS_CALLME_REQUEST) request(&c->body.request, false);
  else control(&c->body.control, false);
  if (self) std::free(c);
}

inline void resultBody(cs_result* r) {
  switch (r->type) {
    case CS_RES_CALLME: callme(&r->body.callme, false); break;
    case CS_RES_INTERM: interm(&r->body.interm, false); break;
    case CS_RES_SELECT: select(&r->body.select, false); break;
    case CS_RES_MISC: misc(&r->body.misc, false); break;
    case CS_RES_KEYINFO: keyInfo(&r->body.key, false); break;
    case CS_RES_TEXT: text(&r->body.text, false); break;
    default: break;  // a mode holds no pointers
  }
}

inline void result(cs_result* first, bool self) {
  chain(first, self, [](cs_result* r) {
    resultBody(r);
    drop(r->data);
  });
}

}  // namespace cs::release

#endif
