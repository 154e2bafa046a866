/* The transport's connection list: one RPC client per server address and
 * generation, shared by every session of the process that uses it. */
#ifndef CS_TIVRA_CONNECTION_H
#define CS_TIVRA_CONNECTION_H

#include <rpc/rpc.h>

#include "cs/records.h"

namespace tivra {

// The results of one server session, kept until its next call.
struct rpc_session {
  rpc_session* next;
  int id;
  cs_session* open_result;
  void* control_body;
  cs_result* command_result;
};

struct rpc_param {
  rpc_param* next;
  int references;     // open sessions using it
  char host[32];
  int program;
  int version;
  int alive;          // 1 while the client handle works
  int socket;
  CLIENT* client;
  timeval open, close, control, command, creation;
  rpc_session* sessions;
  int number;         // connection number, from 1; sent as cs_conn
};

// A live connection for the address, shared or new; null when no client
// could be created.
rpc_param* acquireConnection(const cs_def& def);
// The connection a session was opened on, or null.
rpc_param* findConnection(const cs_session& session);
// The session node of a server session id, made when missing; null when
// memory is exhausted.
rpc_session* sessionNode(rpc_param* param, int id);
// Releases what the node kept from its last call.
void releaseKept(rpc_session* node);
// Removes a session node with its kept results.
void removeSession(rpc_param* param, int id);
// One reference less; the record goes once nothing refers to it.
void dropReference(rpc_param* param);
// A failed call's end: the RPC library's message and, when the failure lay
// in the transport (nothing sent, nothing received, timed out), the client
// destroyed and the record dead.
void callFailed(rpc_param* param, clnt_stat status);
// Empties the list without touching the records (the load hook's reset).
void resetConnections();
// How many records the list holds (for the tests).
int connectionCount();

}  // namespace tivra

#endif
