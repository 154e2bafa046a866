/* The three key tables of a session and the lookup of collected keys. */
#include <cstdlib>

#include "cs/morvane/keys.h"

namespace morvane {
namespace {

// Codes from 256 to 0x7FFF (named keys among them) share the kind-1 slots
// by their low byte; the lookup compares whole codes.
ci_keybind** chainFor(KeyTables* t, unsigned short code) {
  // For example, 0x0161 shares slot 0x61 with "a", 0xFF10 has bit 15 set and bit 7 clear and goes
  // to kind2[0x10], and 0xFF80 goes to kind3.
  if (!(code & 0x8000)) return &t->kind1[code & 0xFF];
  if (!(code & 0x80)) return &t->kind2[code & 0x3F];
  return &t->kind3;
}

bool printableAscii(unsigned short code) { return code >= 0x20 && code < 0x7F; }

bool sameKey(const cs_keycode& bound, const cs_keycode& typed) {
  if (bound.code != typed.code) return false;
  // For printable codes shift and lock are ignored on both sides, so "A" bound without modifiers
  // matches "A" typed with shift. Control and the other modifiers must still agree.
  unsigned short ignore = printableAscii(typed.code) ? (CS_MOD_SHIFT | CS_MOD_LOCK) : 0;
  return (bound.mask & ~ignore) == (typed.mask & ~ignore);
}

// Frees one binding with all it owns but does not follow b->next, so a caller walking a chain must
// read that first.
void releaseBinding(ci_keybind* b) {
  for (ci_keymacro* m = b->macros; m != nullptr;) {
    ci_keymacro* next = m->next;
    for (auto& pair : m->states) {
      if (pair.functions == nullptr) continue;
      for (int i = 0; i < pair.count; ++i) std::free(pair.functions[i].argument);
      std::free(pair.functions);
    }
    std::free(m);
    m = next;
  }
  std::free(b->keys);
  std::free(b);
}

}  // namespace

int Lookup::count() const {
  if (entry == nullptr || state < 0 || state >= kStates) return 0;
  return entry->states[state].count;
}

const ci_keyfunc* Lookup::functions() const {
  return count() > 0 ? entry->states[state].functions : nullptr;
}

void insertBinding(KeyTables* tables, ci_keybind* binding) {
  // Needs at least one key. Appending keeps the bindings in file order, which decides in
  // lookupKeys() which of two equal sequences wins.
  ci_keybind** link = chainFor(tables, binding->keys[0].code);
  while (*link != nullptr) link = &(*link)->next;
  binding->next = nullptr;
  *link = binding;
}

void releaseTables(KeyTables* tables) {
  auto releaseChain = [](ci_keybind*& head) {
    while (head != nullptr) {
      ci_keybind* next = head->next;
      releaseBinding(head);
      head = next;
    }
  };
  for (auto& chain : tables->kind1) releaseChain(chain);
  for (auto& chain : tables->kind2) releaseChain(chain);
  releaseChain(tables->kind3);
}

Lookup lookupKeys(const KeyTables& tables, const std::vector<cs_keycode>& keys, int regionType,
                  int subType, int state) {
  Lookup result;
  if (keys.empty()) return result;
  // chainFor() only works out an address, so the cast leads to no change in the tables.
  ci_keybind* const* chain = chainFor(const_cast<KeyTables*>(&tables), keys[0].code);
  for (const ci_keybind* b = *chain; b != nullptr; b = b->next) {
    if (b->count < static_cast<int>(keys.size())) continue;
    bool agrees = true;
    for (std::size_t i = 0; agrees && i < keys.size(); ++i) agrees = sameKey(b->keys[i], keys[i]);
    if (!agrees) continue;
    if (b->count > static_cast<int>(keys.size())) {
      // Set whatever regions and states the longer binding serves. With "a" and "ab" bound, typing
      // "a" can give both a full match and more.
      result.more = true;
      continue;
    }
    for (const ci_keymacro* m = b->macros; m != nullptr; m = m->next) {
      bool matches = regionType == CS_REGION_MISC
                         ? m->region_type == CS_REGION_MISC && m->sub_type == subType
                         : m->region_type == regionType;
      if (!matches) continue;
      // States beyond K select nothing.
      if (state >= 0 && state < kStates && m->states[state].count > 0) {
        // The search goes on, so a later binding of the same keys replaces this result if it has
        // functions for the state, and leaves it alone otherwise.
        result.entry = m;
        result.state = state;
      }
      // Within one binding only the first entry for the region is consulted, even when its state
      // is empty.
      break;
    }
  }
  return result;
}

}  // namespace morvane
