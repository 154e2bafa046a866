/* Deep copies of transport results and requests for libmorvane. */
#ifndef CS_MORVANE_COPY_H
#define CS_MORVANE_COPY_H

#include <cstddef>

#include "cs/records.h"

namespace morvane {

// One result element with everything it points to; null when memory ran
// out.  Its next pointer is null.
cs_result* copyResult(const cs_result& original);
// Releases one copied element (not its successors).
void releaseResultElement(cs_result* r);
// A request chain with its keys, key strings and data.  `fromWire`: the
// chain was decoded, and its strings are walked only within their blocks.
cs_request* copyRequestChain(const cs_request* first, bool fromWire);
// Replaces a request's pointers by copies of what they point to.
bool copyRequestParts(cs_request* r, bool fromWire);
// Replaces a control's body by a copy (bodies of commands 17 to 19).
bool copyControlBody(cs_control* c);

}  // namespace morvane

#endif
