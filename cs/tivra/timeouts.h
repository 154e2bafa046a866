/* Call time-outs of the transport, read once a process from
 * "TIVRA_RPC_TIMEOUT" and its per-procedure variants. */
#ifndef CS_TIVRA_TIMEOUTS_H
#define CS_TIVRA_TIMEOUTS_H

#include <sys/time.h>

namespace tivra {

struct timeout {
  timeval open, close, control, command;
  timeval creation;  // the largest of the others
  bool read;
};

// The time-outs, read from the environment on first use.
const timeout& timeouts();
// Forget what was read, so the next use reads the environment again.
void forgetTimeouts();
// Seconds from one variable; 0 when it is absent, malformed or out of range.
long timeoutSeconds(const char* value);

}  // namespace tivra

#endif
