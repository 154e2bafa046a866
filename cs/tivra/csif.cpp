/* The four calls of the transport: open, close, control and command, each
 * one ONC RPC call of program 160002 over UDP. */
#include <cstdlib>
#include <cstring>

#include "cs/release.h"
#include "cs/tivra.h"
#include "cs/tivra/connection.h"
#include "cs/tivra/timeouts.h"
#include "cs/xdr_cs.h"

using tivra::rpc_param;
using tivra::rpc_session;

namespace {

// The zero-filled answer of an open that made no session; the transport's
// own, like every record it returns.
cs_session gFailedOpen;

cs_session* failedOpen(int status) {
  gFailedOpen = cs_session{};
  gFailedOpen.status = status;
  return &gFailedOpen;
}

// The connection and session node of a later call, with the node's kept
// results released; null when the connection is unknown.  The caller works
// on a copy of the session: the record given may be the kept open result.
rpc_param* prepareCall(const cs_session& session, rpc_session** node) {
  rpc_param* param = tivra::findConnection(session);
  if (param == nullptr) return nullptr;
  *node = tivra::sessionNode(param, session.id);
  if (*node != nullptr) tivra::releaseKept(*node);
  return param;
}

}  // namespace

extern "C" {

cs_session* csif_open(cs_def* def, clnt_csinfo* info) {
  if (def == nullptr || info == nullptr) return failedOpen(CS_NO_CONNECTION);
  rpc_param* param = tivra::acquireConnection(*def);
  if (param == nullptr) return failedOpen(CS_NO_CONNECTION);

  cs_openin in{*def, *info};
  cs_openout out{};
  clnt_stat status = clnt_call(param->client, CS_PROC_OPEN, (xdrproc_t)xdr_cs_openin,
                               reinterpret_cast<caddr_t>(&in), (xdrproc_t)xdr_cs_openout,
                               reinterpret_cast<caddr_t>(&out), param->open);
  if (status != RPC_SUCCESS) {
    std::free(out.session);
    tivra::callFailed(param, status);
    tivra::dropReference(param);
    return failedOpen(CS_CALL_FAILED);
  }
  if (!out.present || out.session == nullptr) {
    // The server answered without a session: nothing refers to the
    // connection on its behalf.
    tivra::dropReference(param);
    return nullptr;
  }
  out.session->cs_conn = param->number;
  rpc_session* node = tivra::sessionNode(param, out.session->id);
  if (node == nullptr) {
    std::free(out.session);
    tivra::dropReference(param);
    return failedOpen(CS_NO_MEMORY);
  }
  tivra::releaseKept(node);
  node->open_result = out.session;
  return out.session;
}

int csif_close(cs_session* session) {
  if (session == nullptr) return CS_CALL_FAILED;
  const cs_session copy = *session;
  rpc_session* node = nullptr;
  rpc_param* param = prepareCall(copy, &node);
  if (param == nullptr) return CS_CALL_FAILED;
  int result = CS_CALL_FAILED;
  if (param->alive) {
    cs_session sent = copy;
    clnt_stat status = clnt_call(param->client, CS_PROC_CLOSE, (xdrproc_t)xdr_cs_session,
                                 reinterpret_cast<caddr_t>(&sent), (xdrproc_t)xdr_cs_status,
                                 reinterpret_cast<caddr_t>(&result), param->close);
    if (status != RPC_SUCCESS) {
      tivra::callFailed(param, status);
      result = CS_CALL_FAILED;
    }
  }
  // The session is over for the caller whatever the server said.
  tivra::removeSession(param, copy.id);
  tivra::dropReference(param);
  return result;
}

int csif_ctl(cs_session* session, int command, void* data, int size, void** result,
             int* result_size) {
  if (session == nullptr) return CS_CALL_FAILED;
  const cs_session copy = *session;
  rpc_session* node = nullptr;
  rpc_param* param = prepareCall(copy, &node);
  if (param == nullptr || !param->alive) return CS_CALL_FAILED;
  if (node == nullptr) return CS_NO_MEMORY;

  cs_ctlin in{copy, command, size, data};
  cs_ctlout out{};
  out.command = command;  // names the body to decode
  clnt_stat status = clnt_call(param->client, CS_PROC_CONTROL, (xdrproc_t)xdr_cs_ctlin,
                               reinterpret_cast<caddr_t>(&in), (xdrproc_t)xdr_cs_ctlout,
                               reinterpret_cast<caddr_t>(&out), param->control);
  if (status != RPC_SUCCESS) {
    std::free(out.data);
    tivra::callFailed(param, status);
    return CS_CALL_FAILED;
  }
  node->control_body = out.data;
  if (result != nullptr) *result = out.data;
  if (result_size != nullptr) *result_size = out.size;
  return out.status;
}

int csif_cmd(cs_session* session, cs_request* requests, cs_result** results) {
  if (session == nullptr) return CS_CALL_FAILED;
  const cs_session copy = *session;
  rpc_session* node = nullptr;
  rpc_param* param = prepareCall(copy, &node);
  if (param == nullptr || !param->alive) return CS_CALL_FAILED;
  if (node == nullptr) return CS_NO_MEMORY;

  cs_cmdin in{copy, requests};
  cs_cmdout out{};
  clnt_stat status = clnt_call(param->client, CS_PROC_COMMAND, (xdrproc_t)xdr_cs_cmdin,
                               reinterpret_cast<caddr_t>(&in), (xdrproc_t)xdr_cs_cmdout,
                               reinterpret_cast<caddr_t>(&out), param->command);
  if (status != RPC_SUCCESS) {
    cs::release::result(out.results, true);
    tivra::callFailed(param, status);
    return CS_CALL_FAILED;
  }
  node->command_result = out.results;
  if (results != nullptr) *results = out.results;
  return out.status;
}

}  // extern "C"

// The load hook: an empty connection list and unread time-outs.
__attribute__((constructor)) static void tivraLoaded() {
  tivra::resetConnections();
  tivra::forgetTimeouts();
}
