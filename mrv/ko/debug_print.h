// Debugging aids of the Korean method: print an automaton record or a result
// chain on standard output. Nothing in the method calls them; they are kept
// for a developer's debugger session.
#ifndef MRV_KO_DEBUG_PRINT_H
#define MRV_KO_DEBUG_PRINT_H

#include "mrv/ko/automaton.h"
#include "platform/mrv/mrv_interface.h"

namespace mrv_ko {

void print_automata(const Automaton* a);
void print_packet(const cm_env* chain);

}  // namespace mrv_ko

#endif
