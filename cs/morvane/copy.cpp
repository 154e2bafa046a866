/* Deep copies of transport results and requests.  The transport releases a
 * session's results at its next call, so what a ci_put returns is copied
 * into storage the session owns until its own next call. */
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cs/morvane/copy.h"
#include "cs/release.h"

namespace morvane {
namespace {

// The offset just past the next zero unit of `unit` bytes from `at`, or the
// end of the last whole unit within `limit` when no zero unit comes first.
std::size_t pastZeroUnit(const unsigned char* bytes, std::size_t at, std::size_t limit,
                         std::size_t unit) {
  while (at + unit <= limit) {
    bool zero = true;
    for (std::size_t k = 0; k < unit; ++k) zero = zero && bytes[at + k] == 0;
    at += unit;
    if (zero) break;
  }
  return at;
}

// The bytes of a text's characters with their terminators, as sent; never
// beyond the block that holds them (an item count from the wire may claim
// more texts than the block has).
std::size_t textBytes(const cs_text& t, int itemCount) {
  if (t.data == nullptr) return 0;
  const std::size_t limit = malloc_usable_size(t.data);
  const auto* bytes = static_cast<const unsigned char*>(t.data);
  const std::size_t unit = t.wide ? 4 : 1;
  int items = itemCount > 0 ? itemCount : 1;
  std::size_t at = 0;
  for (int i = 0; i < items && at + unit <= limit; ++i) at = pastZeroUnit(bytes, at, limit, unit);
  return at;
}

void* duplicate(const void* data, std::size_t size) {
  if (data == nullptr) return nullptr;
  void* copy = std::calloc(size + 4, 1);  // terminators stay in place
  if (copy != nullptr) std::memcpy(copy, data, size);
  return copy;
}

bool copyText(cs_text* t, int itemCount) {
  void* data = t->data;
  std::size_t bytes = textBytes(*t, itemCount);
  unsigned short* attributes = t->attributes;
  t->data = nullptr;
  t->attributes = nullptr;
  if (data != nullptr) {
    t->data = duplicate(data, bytes);
    if (t->data == nullptr) return false;
  }
  if (attributes != nullptr && t->length > 0) {
    // The decoder allocates one attribute a character, at most 2048.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(t->length), 2048);
    t->attributes = static_cast<unsigned short*>(duplicate(attributes, n * 2));
    if (t->attributes == nullptr) return false;
  }
  return true;
}

// The bytes of a key string with its terminator: zero-terminated bytes, or
// 32-bit units ended by a zero unit when wide.  A string from the wire is
// walked only within its block.
std::size_t keyStringBytes(const char* string, bool wide, bool fromWire) {
  const std::size_t limit = fromWire ? malloc_usable_size(const_cast<char*>(string)) : SIZE_MAX;
  return pastZeroUnit(reinterpret_cast<const unsigned char*>(string), 0, limit, wide ? 4 : 1);
}

bool copyKeys(keyinfo* k, bool fromWire) {
  cs_keycode* keys = k->keys;
  char* string = k->string;
  k->keys = nullptr;
  k->string = nullptr;
  if (keys != nullptr && k->count > 0) {
    k->keys = static_cast<cs_keycode*>(duplicate(keys, sizeof(cs_keycode) * k->count));
    if (k->keys == nullptr) return false;
  }
  if (string != nullptr) {
    k->string = static_cast<char*>(duplicate(string, keyStringBytes(string, k->wide, fromWire)));
    if (k->string == nullptr) return false;
  }
  return true;
}

bool copyInterm(cs_interm* i) { return copyText(&i->text, 0) && copyText(&i->label.text, 0); }
bool copySelect(cs_select* s) {
  return copyText(&s->title, 0) && copyText(&s->items, s->item_count);
}

bool copyMisc(cs_misc* m) {
  cs_field* fields = m->fields;
  m->fields = nullptr;
  if (fields == nullptr || m->field_count <= 0) return true;
  m->fields = static_cast<cs_field*>(duplicate(fields, sizeof(cs_field) * m->field_count));
  if (m->fields == nullptr) return false;
  bool ok = true;
  for (int i = 0; i < m->field_count; ++i) {
    cs_field& f = m->fields[i];
    if (f.kind == CS_FIELD_INTERM) ok = copyInterm(&f.body.interm) && ok;
    else if (f.kind == CS_FIELD_DISPLAY) ok = copyText(&f.body.display.text, 0) && ok;
    else if (f.kind == CS_FIELD_SELECT) ok = copySelect(&f.body.select) && ok;
  }
  return ok;
}

}  // namespace

bool copyRequestParts(cs_request* r, bool fromWire) {
  void* data = r->data;
  r->data = nullptr;
  if (data != nullptr && r->data_size > 0) {
    r->data = duplicate(data, static_cast<std::size_t>(r->data_size));
    if (r->data == nullptr) return false;
  }
  return copyKeys(&r->key, fromWire);
}

cs_request* copyRequestChain(const cs_request* first, bool fromWire) {
  cs_request* head = nullptr;
  cs_request** tail = &head;
  for (const cs_request* r = first; r != nullptr; r = r->next) {
    auto* copy = static_cast<cs_request*>(std::malloc(sizeof(cs_request)));
    if (copy == nullptr) break;
    *copy = *r;
    copy->next = nullptr;
    bool ok = copyRequestParts(copy, fromWire);
    *tail = copy;
    tail = &copy->next;
    if (!ok) break;
  }
  return head;
}

bool copyControlBody(cs_control* c) {
  void* data = c->data;
  c->data = nullptr;
  if (data == nullptr) return true;
  std::size_t size = c->command == 17   ? sizeof(cs_modeinfo)
                     : c->command == 19 ? sizeof(cs_cioinfo)
                     : c->command == 18 ? std::strlen(static_cast<char*>(data)) + 1
                                        : 0;
  if (size == 0) return true;
  c->data = duplicate(data, size);
  return c->data != nullptr;
}

cs_result* copyResult(const cs_result& original) {
  auto* r = static_cast<cs_result*>(std::malloc(sizeof(cs_result)));
  if (r == nullptr) return nullptr;
  *r = original;
  r->next = nullptr;
  void* data = r->data;
  r->data = nullptr;
  bool ok = true;
  if (data != nullptr && r->data_size > 0)
    ok = (r->data = duplicate(data, static_cast<std::size_t>(r->data_size))) != nullptr;
  switch (r->type) {
    case CS_RES_CALLME:
      if (r->body.callme.flags & CS_CALLME_REQUEST) {
        cs_request& embedded = r->body.callme.body.request;
        cs_request* rest = copyRequestChain(embedded.next, true);
        embedded.next = nullptr;
        ok = copyRequestParts(&embedded, true) && ok;
        embedded.next = rest;
      } else {
        ok = copyControlBody(&r->body.callme.body.control) && ok;
      }
      break;
    case CS_RES_INTERM: ok = copyInterm(&r->body.interm) && ok; break;
    case CS_RES_SELECT: ok = copySelect(&r->body.select) && ok; break;
    case CS_RES_MISC: ok = copyMisc(&r->body.misc) && ok; break;
    case CS_RES_TEXT: ok = copyText(&r->body.text, 0) && ok; break;
    case CS_RES_KEYINFO: ok = copyKeys(&r->body.key, true) && ok; break;
    default: break;
  }
  if (!ok) {
    releaseResultElement(r);
    return nullptr;
  }
  return r;
}

void releaseResultElement(cs_result* r) {
  if (r == nullptr) return;
  cs::release::resultBody(r);
  cs::release::drop(r->data);
  std::free(r);
}

}  // namespace morvane
