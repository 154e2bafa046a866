// libFuzzer target over the conversion-server reply decoders: arbitrary
// bytes as the result of every procedure (open, close, control by command,
// command), then what the client does with a decoded command result: its
// copy into libmorvane's storage and, for a call-me holding requests, their
// encoding back to the server.
#include <rpc/rpc.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cs/morvane/copy.h"
#include "cs/release.h"
#include "cs/xdr_cs.h"

namespace {

template <typename Record>
bool decode(const uint8_t* data, size_t size, bool_t (*routine)(XDR*, Record*), Record* record) {
  std::vector<char> copy(data, data + size);
  XDR xdrs;
  xdrmem_create(&xdrs, copy.data(), static_cast<u_int>(copy.size()), XDR_DECODE);
  bool ok = routine(&xdrs, record);
  xdr_destroy(&xdrs);
  return ok;
}

// A call-me's requests go back to the server as a command argument.
void sendBack(cs_request* requests) {
  static std::vector<char> buffer(65536);
  cs_cmdin in{};
  in.requests = requests;
  XDR xdrs;
  xdrmem_create(&xdrs, buffer.data(), static_cast<u_int>(buffer.size()), XDR_ENCODE);
  xdr_cs_cmdin(&xdrs, &in);
  xdr_destroy(&xdrs);
}

void useResults(const cs_result* chain) {
  for (const cs_result* r = chain; r != nullptr; r = r->next) {
    cs_result* copy = morvane::copyResult(*r);
    if (copy == nullptr) continue;
    if (copy->type == CS_RES_CALLME && (copy->body.callme.flags & CS_CALLME_REQUEST))
      sendBack(&copy->body.callme.body.request);
    morvane::releaseResultElement(copy);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cs_openout open{};
  decode(data, size, xdr_cs_openout, &open);
  std::free(open.session);

  int status = 0;
  decode(data, size, xdr_cs_status, &status);

  // The control result's body follows the command of the call; 0x8000 and
  // above are the server plug-ins' own.
  for (int command : {16, 17, 18, 32}) {
    cs_ctlout control{};
    control.command = command;
    decode(data, size, xdr_cs_ctlout, &control);
    std::free(control.data);
  }

  cs_cmdout result{};
  if (decode(data, size, xdr_cs_cmdout, &result)) useResults(result.results);
  cs::release::result(result.results, true);
  return 0;
}
