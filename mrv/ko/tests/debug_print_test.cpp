// The Korean method's debugging printers on small records.
#include <gtest/gtest.h>

#include <string>

#include "mrv/ko/debug_print.h"

namespace {

// An automaton record and a chain of result records are filled by hand, and what the printers
// write to standard output must match the expected text byte for byte.
TEST(DebugPrint, AutomatonRecord) {
  mrv_ko::Automaton a;
  a.state = 5;
  a.initial = 0x41;
  a.vowel = 0x6b;
  a.output[0] = 'a';
  // A high byte must print as two digits, [ea], even where char is signed and would widen to
  // ffffffea.
  a.output[1] = '\xea';
  a.composing[0] = '\xea';
  a.composing[1] = '\xb0';
  testing::internal::CaptureStdout();
  mrv_ko::print_automata(&a);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Mode: (0)\nstate: (5)\n(41)(6b)(0)(0)\n"
            "Handle->echo[61][ea]\nHandle->local_echo<ea><b0>\n");
}

TEST(DebugPrint, ResultChain) {
  char commit[] = "\xea\xb0\x80";
  char preedit[] = "x";
  cm_env interm{};
  interm.ce_op = CE_INTERM;
  interm.ce_text = preedit;
  cm_env noop{};
  noop.ce_op = CE_NOOP;
  // Records are printed in link order; this one shows its operation number alone.
  noop.next = &interm;
  cm_env head{};
  head.ce_op = CE_COMMIT;
  head.ce_string = commit;
  head.next = &noop;
  testing::internal::CaptureStdout();
  mrv_ko::print_packet(&head);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "---- new ----\noperation 65\nce_string \xea\xb0\x80\noperation 68\n"
            "operation 82\nce_text x\n");
}

}  // namespace
