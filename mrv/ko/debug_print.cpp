// Debugging aids of the Korean method (see debug_print.h).
#include "mrv/ko/debug_print.h"

#include <cstdio>

namespace mrv_ko {

namespace {

// Each byte of a NUL-terminated text in hexadecimal inside the given marks.
void print_bytes(const char* label, const char* text, const char* format) {
  std::fputs(label, stdout);
  for (const char* p = text; *p != '\0'; ++p) std::printf(format, static_cast<unsigned char>(*p));
  std::fputc('\n', stdout);
}

}  // namespace

void print_automata(const Automaton* a) {
  std::printf("Mode: (%d)\n", a->mode);
  std::printf("state: (%d)\n", a->state);
  std::printf("(%x)(%x)(%x)(%x)\n", a->initial, a->vowel, a->final1, a->final2);
  print_bytes("Handle->echo", a->output, "[%x]");
  print_bytes("Handle->local_echo", a->composing, "<%x>");
}

void print_packet(const cm_env* chain) {
  std::printf("---- new ----\n");
  for (const cm_env* r = chain; r != nullptr; r = r->next) {
    std::printf("operation %d\n", r->ce_op);
    if (r->ce_op == CE_COMMIT) std::printf("ce_string %s\n", r->ce_string);
    if (r->ce_op == CE_INTERM) std::printf("ce_text %s\n", r->ce_text);
  }
}

}  // namespace mrv_ko
