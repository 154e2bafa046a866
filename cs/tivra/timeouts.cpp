/* Call time-outs of the transport, taken from the environment. */
#include "cs/tivra/timeouts.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tivra {
namespace {

// Applies to each call that has neither a usable variable of its own nor a usable general one.
constexpr long kDefaultSeconds = 15;
// A day: anything longer is a typing error, not a time-out.
constexpr long kMaxSeconds = 86400;

timeout gTimeout{};

timeval seconds(long s) { return timeval{s, 0}; }

long variantOr(const char* name, long base) {
  long value = timeoutSeconds(std::getenv(name));
  return value > 0 ? value : base;
}

}  // namespace

// The whole string must be a decimal number from 1 to 86400: "20" gives 20, while "20s", "0" and
// "86401" give 0, which variantOr takes as unset.
long timeoutSeconds(const char* value) {
  if (value == nullptr || *value == '\0') return 0;
  // strtol sets errno on overflow but does not clear it on success.
  errno = 0;
  char* end = nullptr;
  long s = std::strtol(value, &end, 10);
  if (errno != 0 || *end != '\0' || s <= 0 || s > kMaxSeconds) return 0;
  return s;
}

// With a general value of 20 and an open value of 60, open and creation get 60 and the others 20.
// Later changes to the environment go unseen until forgetTimeouts.
const timeout& timeouts() {
  if (gTimeout.read) return gTimeout;
  long base = variantOr("TIVRA_RPC_TIMEOUT", kDefaultSeconds);
  long open = variantOr("TIVRA_RPC_TIMEOUT_OPEN", base);
  long close = variantOr("TIVRA_RPC_TIMEOUT_CLOSE", base);
  long control = variantOr("TIVRA_RPC_TIMEOUT_CTL", base);
  long command = variantOr("TIVRA_RPC_TIMEOUT_CMD", base);
  gTimeout.open = seconds(open);
  gTimeout.close = seconds(close);
  gTimeout.control = seconds(control);
  gTimeout.command = seconds(command);
  gTimeout.creation = seconds(std::max({open, close, control, command}));
  gTimeout.read = true;
  return gTimeout;
}

void forgetTimeouts() { gTimeout = timeout{}; }

}  // namespace tivra
