// The test-side controls of the STREAMS stand-in: the console log, the
// module registry, allocation accounting and fault injection.
#ifndef PLATFORM_STREAMS_KERNEL_H
#define PLATFORM_STREAMS_KERNEL_H

#include <string>
#include <vector>

#include "platform/streams/modctl.h"

namespace streams {

struct ConsoleLine {
  int level;  // CE_NOTE, CE_WARN, ... ; -1 for the kernel printf
  std::string text;
};

// Everything written with cmn_err or the kernel printf, in order.
std::vector<ConsoleLine>& console();

// The module a push of name finds, or nullptr.
const fmodsw* find_module(const std::string& name);

// Live message blocks, data blocks and kmem allocations.
struct Live {
  long messages = 0;
  long kmemBytes = 0;
};
Live live();

// Makes the n-th allocation from now (allocb, mkiocb, kmem_zalloc; 1 = the
// next) fail; 0 turns failing off.
void fail_allocation(long n);
// Allocations made so far.
long allocations();
// Ticks waited in delay().
long delayed_ticks();

}  // namespace streams

#endif
