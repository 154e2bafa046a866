/* The transport's connection list and the creation of its UDP clients. */
#include "cs/tivra/connection.h"

#include <arpa/inet.h>
#include <libintl.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cs/release.h"
#include "cs/tivra/timeouts.h"

namespace tivra {
namespace {

// Head of a singly linked list of every record, live and dead. No lock guards it, so calls that
// walk or change it must not overlap.
rpc_param* rpc_param_hook = nullptr;

constexpr const char kTextDomain[] = "VRNL_KTX_LIB";
constexpr int kCreationAttempts = 11;
constexpr unsigned kCreationPauseSeconds = 3;
// Large enough for any reply one datagram can hold; the library's default
// of 8800 bytes cuts longer results.
constexpr u_int kUdpBufferSize = 65000;

const char* text(const char* message) { return dgettext(kTextDomain, message); }

// The comparison stops at the field size, so a host that fills all 32 bytes needs no terminator.
// Program and version are compared as given: 0 and the explicit default number count as different
// addresses.
bool sameAddress(const rpc_param* p, const char* host, int program, int version) {
  return std::strncmp(p->host, host, sizeof p->host) == 0 && p->program == program &&
         p->version == version;
}

// Picks the record's own host first, then CS_HOST cut to 31 bytes, then localhost. An empty
// CS_HOST counts as unset.
std::string serverHost(const rpc_param* param) {
  std::string host(param->host, strnlen(param->host, sizeof param->host));
  if (!host.empty()) return host;
  if (const char* env = std::getenv("CS_HOST"); env != nullptr && *env != '\0')
    return std::string(env, strnlen(env, 31));
  std::fputs(text("libtivra: Assume server is on localhost.\n"), stderr);
  return "localhost";
}

bool firstIPv4Address(const std::string& host, in_addr* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// Sets the record's client and socket only on success. Defaults for a zero program or version stay
// in locals, so the record keeps the zeros and sameAddress still matches the next definition that
// carries them.
bool createClient(rpc_param* param) {
  std::string host = serverHost(param);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;  // the host's port mapper finds the server's port
  // A name that does not resolve fails at once; only client creation below is retried.
  if (!firstIPv4Address(host, &address.sin_addr)) {
    std::fprintf(stderr, text("libtivra: Can't get address of host %s.\n"), host.c_str());
    return false;
  }
  u_long program = param->program != 0 ? param->program : CS_RPC_PROGRAM;
  u_long version = param->version != 0 ? param->version : CS_RPC_VERSION;
  // Retransmit once a second within each call's time-out, so that one lost
  // datagram does not cost the whole call.
  timeval retry = param->creation;
  if (retry.tv_sec > 1) retry = timeval{1, 0};
  // Eleven attempts with a pause after each but the last: a server that stays away costs 10 * 3 =
  // 30 seconds of sleep, besides the time of the attempts themselves.
  for (int attempt = 1; attempt <= kCreationAttempts; ++attempt) {
    // Set anew for each attempt, because the library writes the socket it opened here. Passing
    // RPC_ANYSOCK also makes the client the owner of that socket.
    int sock = RPC_ANYSOCK;
    CLIENT* client = clntudp_bufcreate(&address, program, version, retry, &sock,
                                       kUdpBufferSize, kUdpBufferSize);
    if (client != nullptr) {
      param->client = client;
      param->socket = sock;
      return true;
    }
    clnt_pcreateerror("clntudp_create");
    if (attempt < kCreationAttempts) sleep(kCreationPauseSeconds);
  }
  std::fputs(text("libtivra: Can't connect to server.\n"), stderr);
  return false;
}

// Walks the addresses of the links rather than the records, so removing the first record updates
// the head without a special case.
void unlink(rpc_param* param) {
  for (rpc_param** link = &rpc_param_hook; *link != nullptr; link = &(*link)->next) {
    if (*link == param) {
      *link = param->next;
      return;
    }
  }
}

}  // namespace

// Shares the live record of an address if there is one; otherwise it builds a client and links a
// new record with one reference. The caller gives each successful call back through dropReference.
rpc_param* acquireConnection(const cs_def& def) {
  char host[32];
  std::memcpy(host, def.host, sizeof host);
  for (rpc_param* p = rpc_param_hook; p != nullptr; p = p->next) {
    if (p->alive && sameAddress(p, host, def.number1, def.number2)) {
      ++p->references;
      return p;
    }
  }
  // A new generation: numbered past the dead records of the same address,
  // and placed right behind the last of them.
  int number = 1;
  // Dead records of one address stand in ascending number order, which lets a single pass find the
  // first free number. With 1 and 2 dead the new record is 3, behind 2; with only 2 left it is 1,
  // at the head and so still before 2. Numbers must stay unique per address because findConnection
  // selects by them.
  rpc_param* behind = nullptr;
  for (rpc_param* p = rpc_param_hook; p != nullptr; p = p->next) {
    if (!p->alive && sameAddress(p, host, def.number1, def.number2) && p->number == number) {
      ++number;
      behind = p;
    }
  }
  auto* param = static_cast<rpc_param*>(std::calloc(1, sizeof(rpc_param)));
  if (param == nullptr) return nullptr;
  std::memcpy(param->host, host, sizeof host);
  param->program = def.number1;
  param->version = def.number2;
  param->number = number;
  param->socket = -1;
  const timeout& t = timeouts();
  param->open = t.open;
  param->close = t.close;
  param->control = t.control;
  param->command = t.command;
  param->creation = t.creation;
  // The record is not in the list yet, so a failure needs only the free.
  if (!createClient(param)) {
    std::free(param);
    return nullptr;
  }
  param->alive = 1;
  param->references = 1;
  if (behind != nullptr) {
    param->next = behind->next;
    behind->next = param;
  } else {
    param->next = rpc_param_hook;
    rpc_param_hook = param;
  }
  return param;
}

// Dead records match too: a session opened before the failure must still find its own record, so
// that closing it can give up its node and reference.
rpc_param* findConnection(const cs_session& session) {
  for (rpc_param* p = rpc_param_hook; p != nullptr; p = p->next) {
    if (sameAddress(p, session.def.host, session.def.number1, session.def.number2) &&
        p->number == session.cs_conn)
      return p;
  }
  return nullptr;
}

// When the search finds no match, link is left at the null end of the chain, and the new node is
// appended there.
rpc_session* sessionNode(rpc_param* param, int id) {
  rpc_session** link = &param->sessions;
  for (; *link != nullptr; link = &(*link)->next)
    if ((*link)->id == id) return *link;
  auto* node = static_cast<rpc_session*>(std::calloc(1, sizeof(rpc_session)));
  if (node == nullptr) return nullptr;
  node->id = id;
  *link = node;
  return node;
}

void releaseKept(rpc_session* node) {
  cs::release::drop(node->open_result);
  cs::release::drop(node->control_body);
  cs::release::result(node->command_result, true);
  // Cleared because the node may outlive the release: a close releases it in prepareCall and again
  // in removeSession.
  node->command_result = nullptr;
}

void removeSession(rpc_param* param, int id) {
  for (rpc_session** link = &param->sessions; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id == id) {
      rpc_session* node = *link;
      *link = node->next;
      releaseKept(node);
      std::free(node);
      return;
    }
  }
}

// The record lives while it has references or session nodes. A close must therefore remove its
// node first; in the reverse order the last node would keep the record in the list with no later
// call to drop it.
void dropReference(rpc_param* param) {
  if (param->references > 0) --param->references;
  if (param->references > 0 || param->sessions != nullptr) return;
  unlink(param);
  if (param->alive && param->client != nullptr) clnt_destroy(param->client);
  std::free(param);
}

// The record stays linked and allocated, since other sessions may still point to it; the caller
// drops its own reference separately. Once it is dead, the next acquireConnection for the address
// creates a new generation. The message comes first because it reads the client destroyed below.
void callFailed(rpc_param* param, clnt_stat status) {
  clnt_perror(param->client, "rpc");
  // A local encoding or decoding failure leaves the connection working.
  if (status != RPC_CANTSEND && status != RPC_CANTRECV && status != RPC_TIMEDOUT) return;
  // The client owns its socket and closes it on destruction.
  clnt_destroy(param->client);
  // The null client keeps dropReference from destroying it a second time.
  param->client = nullptr;
  param->socket = -1;
  param->alive = 0;
}

void resetConnections() { rpc_param_hook = nullptr; }

int connectionCount() {
  int n = 0;
  for (rpc_param* p = rpc_param_hook; p != nullptr; p = p->next) ++n;
  return n;
}

}  // namespace tivra
