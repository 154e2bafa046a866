/* ci_open, ci_put and ci_close: the session table, the result chain one
 * call builds, the queued requests and their one command call, and the
 * scan of the server's results into result records. */
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cs/morvane/copy.h"
#include "cs/morvane/session.h"
#include "cs/release.h"

namespace morvane {
namespace {

CallState gCall;

// Calls that call-me results may ask for within one ci_put, command calls
// and control calls together; a call-me past them ends the exchange with
// status 3.
constexpr int kMaxCallmeCalls = 128;

// Counts one more call asked for by a call-me; false past the bound, when
// `record` becomes the failed call that ends the exchange.
bool withinCallBound(ci_result* record) {
  if (++gCall.server_calls <= kMaxCallmeCalls) return true;
  record->kind = CI_RES_KEY;
  record->status = CS_CALL_FAILED;
  return false;
}

// A session number is its slot index plus one, so number 1 lives in slots[0] and 0 can mean
// failure. A null slot is free. Code that fills or empties a slot changes count with it.
struct SessionIndex {
  int count = 0;
  ci_session* slots[kMaxSessions] = {};
};
SessionIndex _ci_SesIndex;

// Records returned where no session owns them (failed opens, unknown
// sessions), kept until the next such answer.
ci_open_result* gOrphanOpen = nullptr;
ci_result* gOrphanResult = nullptr;

// Turns a caller's number into a session. The range is tested before the index is formed, and a
// number whose slot is free also gives null, so callers need just one test.
ci_session* sessionAt(int number) {
  if (number < 1 || number > kMaxSessions) return nullptr;
  return _ci_SesIndex.slots[number - 1];
}

// Clears the caller's pointer, so a second release does nothing. The arrays are tested against
// null because fillKeySequences sets the count even when the array itself could not be allocated.
void releaseOpenResult(ci_open_result*& r) {
  if (r == nullptr) return;
  for (int i = 0; r->onoff_keys != nullptr && i < r->onoff_count; ++i) std::free(r->onoff_keys[i]);
  for (int i = 0; r->on_keys != nullptr && i < r->on_count; ++i) std::free(r->on_keys[i]);
  std::free(r->onoff_keys);
  std::free(r->on_keys);
  std::free(r->first_field_keys);
  std::free(r->last_field_keys);
  std::free(r->next_field_keys);
  std::free(r->prev_field_keys);
  std::free(r);
  r = nullptr;
}

// Frees the records alone. What their bodies point to is shared with the session's owned_results
// and owned_blocks or still belongs to the transport, so freeing it here would release it twice.
void releaseRecords(ci_result*& head) {
  while (head != nullptr) {
    ci_result* next = head->next;
    std::free(head);
    head = next;
  }
}

// What the previous call of the session returned.
void releaseKept(ci_session* s) {
  releaseOpenResult(s->kept_open);
  releaseRecords(s->kept_results);
  // Elements are released one by one from this list and not by following next, because scanResults
  // cuts those links when it splits a chain into runs.
  for (cs_result* r : s->owned_results) releaseResultElement(r);
  s->owned_results.clear();
  for (void* block : s->owned_blocks) std::free(block);
  s->owned_blocks.clear();
}

// A key sequence as the open result carries it: its keys and a zero key.
cs_keycode* keySequence(const std::vector<cs_keycode>& keys) {
  // The extra element stays zero from calloc and ends the sequence: two keys take three elements,
  // and an empty list gives one zero key rather than null.
  auto* out = static_cast<cs_keycode*>(std::calloc(keys.size() + 1, sizeof(cs_keycode)));
  if (out != nullptr && !keys.empty()) std::memcpy(out, keys.data(), keys.size() * sizeof(cs_keycode));
  return out;
}

cs_keycode** keySequences(const std::vector<std::vector<cs_keycode>>& list) {
  if (list.empty()) return nullptr;
  auto** out = static_cast<cs_keycode**>(std::calloc(list.size(), sizeof(cs_keycode*)));
  for (std::size_t i = 0; out != nullptr && i < list.size(); ++i) out[i] = keySequence(list[i]);
  return out;
}

// Expects a zeroed result. A field sequence that was not noted stays null, while one noted without
// keys becomes a lone zero key, so the two cases can be told apart.
void fillKeySequences(ci_open_result* r, const NotedKeys& noted) {
  r->onoff_count = static_cast<int>(noted.onoff.size());
  r->onoff_keys = keySequences(noted.onoff);
  r->on_count = static_cast<int>(noted.on.size());
  r->on_keys = keySequences(noted.on);
  if (noted.haveField[0]) r->first_field_keys = keySequence(noted.first);
  if (noted.haveField[1]) r->last_field_keys = keySequence(noted.last);
  if (noted.haveField[2]) r->next_field_keys = keySequence(noted.next);
  if (noted.haveField[3]) r->prev_field_keys = keySequence(noted.previous);
}

// Frees local storage only. Callers must first close the server session, if there is one, and
// empty the slot. The switch request is embedded in the session, so just the blocks it points to
// are freed before the delete.
void destroySession(ci_session* s) {
  releaseKept(s);
  releaseTables(&s->keys);
  releaseRegions(s->regions);
  s->switch_region = nullptr;
  cs::release::keyInfo(&s->switch_request.key, false);
  cs::release::drop(s->switch_request.data);
  delete s;
}

// Reads at most `used` bytes, so the source may fill its field without a terminator. The result is
// cut to the capacity and terminated, and a null value gives an empty string. The capacity must be
// at least 1, or the subtraction below wraps round.
void copyName(char* field, std::size_t capacity, const char* value, std::size_t used) {
  std::size_t n = value != nullptr ? strnlen(value, used) : 0;
  n = std::min(n, capacity - 1);
  if (n > 0) std::memcpy(field, value, n);
  field[n] = '\0';
}

// The run of results starting at `start` as the record's body.
void receive(ci_result* record, const cs_result* start) {
  // A shallow copy: the body shares its pointers, next included, with the session's own element,
  // and is good only until releaseKept frees that element.
  record->body.result = *start;
}

// A call-me without this flag is treated like an ordinary result: it stays in its run and is
// handed to the caller, not acted on here.
bool callsFirst(const cs_result* r) {
  return r->type == CS_RES_CALLME && (r->body.callme.flags & CS_CALLME_FIRST);
}

// Where the scan of one result chain stopped.
struct ScanStop {
  int status = CS_OK;
  cs_request* callme = nullptr;  // a call-me's requests to send into `current`
  cs_result* after = nullptr;    // the results behind that call-me
  // The record the scan ended on. When a call-me's requests are pending, the answer to them is
  // received into this record.
  ci_result* current = nullptr;
};

// Scans a chain into records from `current` on, carrying out call-mes that
// hold a control, up to the end or to the first call-me holding requests.
ScanStop scanResults(ci_session* s, cs_result* chain, ci_result* current) {
  ScanStop stop;
  stop.current = current;
  cs_result* runStart = chain;
  cs_result* previous = nullptr;
  for (cs_result* r = chain; r != nullptr && stop.status == CS_OK;) {
    if (!callsFirst(r)) {
      if (r->type == CS_RES_INTERM || r->type == CS_RES_SELECT || r->type == CS_RES_MISC)
        stop.status = registerResult(s, *r);
      previous = r;
      r = r->next;
      continue;
    }
    if (runStart != r) {
      previous->next = nullptr;  // the run before the callme is cut off
      receive(stop.current, runStart);
      if ((stop.current = appendRecord(s)) == nullptr) {
        stop.status = CS_NO_MEMORY;
        return stop;
      }
    }
    cs_result* after = r->next;
    r->next = nullptr;
    cs_callme& callme = r->body.callme;
    if (callme.flags & CS_CALLME_REQUEST) {
      if ((stop.callme = copyRequestChain(&callme.body.request, true)) == nullptr)
        stop.status = CS_NO_MEMORY;
      stop.after = after;
      return stop;
    }
    if (!withinCallBound(stop.current)) {
      stop.status = CS_CALL_FAILED;
      return stop;
    }
    carryOutControl(s, callme.body.control, stop.current);
    runStart = after;
    previous = nullptr;
    if (after != nullptr && (stop.current = appendRecord(s)) == nullptr) {
      stop.status = CS_NO_MEMORY;
      return stop;
    }
    r = after;
  }
  if (stop.status == CS_OK && runStart != nullptr && !callsFirst(runStart))
    receive(stop.current, runStart);
  return stop;
}

// Copies a transport chain element by element into the session's storage.
cs_result* ownChain(ci_session* s, const cs_result* chain, bool* ok) {
  // The transport keeps its results only until the next call on the session, and answering a
  // call-me makes such a call, so the chain has to be copied before it is scanned.
  cs_result* head = nullptr;
  cs_result** tail = &head;
  *ok = true;
  for (const cs_result* r = chain; r != nullptr; r = r->next) {
    cs_result* copy = copyResult(*r);
    if (copy == nullptr) {
      *ok = false;
      break;
    }
    // Registered before it is linked, so if a later copy fails, the ones already made are still
    // freed by releaseKept.
    s->owned_results.push_back(copy);
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}

// One command call into `record`; the results it brings back, copied into
// the session's storage, in `*chain`.
int command(ci_session* s, cs_request* requests, ci_result* record, cs_result** chain) {
  // Owns the requests and frees them on each path, even without a transport. The outcome of the
  // call goes into the record's status; the return value reports only a lack of memory. A failed
  // call without results therefore returns CS_OK and an empty chain.
  record->kind = CI_RES_KEY;
  const Transport* t = transport();
  cs_result* results = nullptr;
  int status = t != nullptr ? t->command(&s->server, requests, &results) : CS_NO_CONNECTION;
  cs::release::request(requests, true);
  record->status = static_cast<unsigned short>(status);
  *chain = nullptr;
  if (results == nullptr) return CS_OK;
  bool ok = true;
  *chain = ownChain(s, results, &ok);
  return ok ? CS_OK : CS_NO_MEMORY;
}

}  // namespace

CallState& call() { return gCall; }

const Transport* transport() {
  // The library is reached through dlsym, so it need not be linked in. The four pointers count
  // only as a set: with one missing the result is null. Once found they are kept for good, so the
  // library must stay loaded.
  static Transport t{};
  static bool found = false;
  // Looked up again until found: the front end may load libtivra after its
  // first open.
  if (!found) {
    t.open = reinterpret_cast<decltype(t.open)>(dlsym(RTLD_DEFAULT, "csif_open"));
    t.close = reinterpret_cast<decltype(t.close)>(dlsym(RTLD_DEFAULT, "csif_close"));
    t.control = reinterpret_cast<decltype(t.control)>(dlsym(RTLD_DEFAULT, "csif_ctl"));
    t.command = reinterpret_cast<decltype(t.command)>(dlsym(RTLD_DEFAULT, "csif_cmd"));
    found = t.open != nullptr && t.close != nullptr && t.control != nullptr && t.command != nullptr;
  }
  return found ? &t : nullptr;
}

// The new record is zeroed and joins the call's chain at once, so the caller of ci_put sees it
// even if the step that wanted it fails later. On null the chain is unchanged.
ci_result* appendRecord(ci_session*) {
  auto* r = static_cast<ci_result*>(std::calloc(1, sizeof(ci_result)));
  if (r == nullptr) return nullptr;
  if (gCall.tail != nullptr) gCall.tail->next = r;
  else gCall.head = r;
  gCall.tail = r;
  return r;
}

// Takes ownership of one request, which must not be null. Its next pointer is overwritten, so a
// chain has to be queued element by element.
void queueRequest(cs_request* r) {
  r->next = nullptr;
  if (gCall.queue_tail != nullptr) gCall.queue_tail->next = r;
  else gCall.queue_head = r;
  gCall.queue_tail = r;
}

void dropQueue() {
  cs::release::request(gCall.queue_head, true);
  gCall.queue_head = gCall.queue_tail = nullptr;
}

// The call-mes holding requests are answered depth first, as they come: the
// results behind a call-me wait on a stack of their own until the answer to
// it has been scanned, so a server cannot make the client recurse.
int sendInto(ci_session* s, cs_request* requests, ci_result* record) {
  std::vector<cs_result*> waiting;
  while (true) {
    cs_result* chain = nullptr;
    if (int status = command(s, requests, record, &chain); status != CS_OK) return status;
    ScanStop stop = scanResults(s, chain, record);
    // Back to the results behind the call-mes answered so far.
    while (stop.status == CS_OK && stop.callme == nullptr && !waiting.empty()) {
      cs_result* after = waiting.back();
      waiting.pop_back();
      if (after == nullptr) continue;
      ci_result* next = appendRecord(s);
      if (next == nullptr) return CS_NO_MEMORY;
      stop = scanResults(s, after, next);
    }
    if (stop.status != CS_OK || stop.callme == nullptr) {
      cs::release::request(stop.callme, true);
      return stop.status;
    }
    record = stop.current;
    if (!withinCallBound(record)) {
      // A server that keeps asking to be called gets no more calls.
      cs::release::request(stop.callme, true);
      return CS_CALL_FAILED;
    }
    waiting.push_back(stop.after);
    requests = stop.callme;
  }
}

int flushQueue(ci_session* s) {
  if (gCall.queue_head == nullptr) return CS_OK;
  // The queue is emptied before sending because sendInto takes over the requests. Left in place,
  // they would be freed again by the dropQueue that follows a failure in ci_put.
  cs_request* requests = gCall.queue_head;
  gCall.queue_head = gCall.queue_tail = nullptr;
  ci_result* record = appendRecord(s);
  if (record == nullptr) {
    cs::release::request(requests, true);
    return CS_NO_MEMORY;
  }
  return sendInto(s, requests, record);
}

void* ownBlock(ci_session* s, const void* data, std::size_t size) {
  // An empty block still takes one byte, so null means only that memory ran out. Without data the
  // block is zeroed, for the caller to fill. The session frees it at its next ci_put or at its
  // close.
  void* block = std::calloc(size == 0 ? 1 : size, 1);
  if (block == nullptr) return nullptr;
  if (data != nullptr) std::memcpy(block, data, size);
  s->owned_blocks.push_back(block);
  return block;
}

void carryOutControl(ci_session* s, const cs_control& control, ci_result* record) {
  // Failures are reported through the record's status alone. The body is cleared first, so the
  // early returns below leave no data and size 0.
  record->kind = CI_RES_CONTROL;
  record->body.control.data = nullptr;
  record->body.control.size = 0;
  // Answered from the local server table without a transport. The table is a local variable, so
  // its header and entries are copied into session blocks that outlive this function.
  if (control.command == 256) {
    ServerTable table;
    int status = readServerTable(&table);
    record->status = static_cast<unsigned short>(status);
    if (status != CS_OK) return;
    auto* body = static_cast<ci_cstab*>(ownBlock(s, nullptr, sizeof(ci_cstab)));
    auto* entries = static_cast<ci_cstab_entry*>(
        ownBlock(s, table.entries.data(), table.entries.size() * sizeof(ci_cstab_entry)));
    if (body == nullptr || entries == nullptr) {
      record->status = CS_NO_MEMORY;
      return;
    }
    *body = ci_cstab{table.default_id, static_cast<int>(table.entries.size()), entries};
    record->body.control.data = body;
    record->body.control.size = sizeof(ci_cstab);
    return;
  }
  // These two succeed at once with an empty body and are not sent to the server.
  if (control.command == 272 || control.command == 273) {
    record->status = CS_OK;
    return;
  }
  const Transport* t = transport();
  if (t == nullptr) {
    record->status = CS_NO_CONNECTION;
    return;
  }
  void* body = nullptr;
  int size = 0;
  int status = t->control(&s->server, control.command, control.data, control.size, &body, &size);
  record->status = static_cast<unsigned short>(status);
  record->body.control.size = size;
  // Bodies of the known commands are copied; a server's own body stays the
  // transport's until the session's next transport call.
  std::size_t known = control.command == 16   ? sizeof(cs_modelist)
                      : control.command == 18 ? sizeof(cs_modeinfo)
                      : control.command == 32 ? sizeof(cs_mode)
                                              : 0;
  record->body.control.data = body != nullptr && known > 0 ? ownBlock(s, body, known) : body;
}

int openServer(ci_session* s, const std::string& name, const clnt_csinfo& info,
               cs_csinfo* serverInfo) {
  const Transport* t = transport();
  if (t == nullptr) return CS_NO_CONNECTION;
  std::vector<cs_def> lines;
  int status = readConnections(name, &lines);
  if (status != CS_OK) return status;
  status = CS_NO_CONNECTION;
  cs_session* answer = nullptr;
  // Lines are tried in file order, and only CS_NO_CONNECTION leads on to the next. Any other
  // status, good or bad, is final. A file without usable lines ends as CS_NO_CONNECTION.
  for (cs_def& def : lines) {
    clnt_csinfo sent = info;
    answer = t->open(&def, &sent);
    if (answer == nullptr) {
      status = CS_CALL_FAILED;  // the server answered without a session
      break;
    }
    status = answer->status;
    if (status != CS_NO_CONNECTION) break;
    // Forgotten, so that if this was the last line the test after the loop returns the status
    // instead of closing a session that was not opened.
    answer = nullptr;
  }
  if (answer == nullptr) return status;
  cs_session opened = *answer;
  // The server did hand out a session, though with an error status, so it is closed before the
  // status is passed on.
  if (status != CS_OK) {
    t->close(&opened);
    return status;
  }
  s->server = opened;
  s->def = opened.def;
  if (serverInfo != nullptr) *serverInfo = opened.info;
  return CS_OK;
}

int loadServerFiles(ci_session* s, NotedKeys* noted) {
  // Needs an opened session, which also means that transport() is not null. Settings are sent
  // before the key bindings are read, and a setting the server refuses does not fail the open.
  const Transport* t = transport();
  std::string name = s->server_name;
  for (cs_modeinfo& setting : readSettings(name)) {
    void* body = nullptr;
    int size = 0;
    t->control(&s->server, 17, &setting, sizeof setting, &body, &size);
  }
  std::vector<Keyword> keywords = readKeywords(name);
  std::string bindings;
  // Key bindings are optional: without a readable file the open succeeds with none.
  if (readFile(kKeyBindings, name, &bindings) != CS_OK) return CS_OK;
  NotedKeys scratch;
  return parseKeyBindings(bindings, keywords, &s->keys, noted != nullptr ? noted : &scratch);
}

}  // namespace morvane

using namespace morvane;

extern "C" {

// Returns the session number, or 0 on failure. The result record is handed out in both cases, with
// the reason in its status, and is null only when it cannot be allocated.
int ci_open(int server_id, ci_clientinfo* info, ci_open_result** result) {
  readSearchRoots();
  releaseOpenResult(gOrphanOpen);
  auto* r = static_cast<ci_open_result*>(std::calloc(1, sizeof(ci_open_result)));
  if (result != nullptr) *result = r;
  if (r == nullptr) return 0;
  r->kind = CI_OPEN_OK;

  int slot = -1;
  for (int i = 0; i < kMaxSessions && slot < 0; ++i)
    if (_ci_SesIndex.slots[i] == nullptr) slot = i;
  ci_session* s = nullptr;
  int status = CS_OK;
  bool serverOpen = false;
  if (slot < 0) {
    status = CS_TOO_MANY_SESSIONS;
  } else if ((s = new (std::nothrow) ci_session{}) == nullptr) {
    status = CS_NO_MEMORY;
  } else {
    // The slot is taken before the server is contacted; the failure path at the end gives it back.
    _ci_SesIndex.slots[slot] = s;
    ++_ci_SesIndex.count;
    ServerTable table;
    status = readServerTable(&table);
    if (status == CS_OK) {
      int wanted = server_id == 0 ? table.default_id : server_id;
      status = CS_NO_SERVER_ENTRY;
      for (const ci_cstab_entry& e : table.entries) {
        if (e.id == wanted) {
          copyName(s->server_name, sizeof s->server_name, e.name, sizeof e.name);
          s->server_id = e.id;
          status = CS_OK;
          break;
        }
      }
    }
    if (status == CS_OK) {
      clnt_csinfo client{};
      if (info != nullptr) {
        client.value1 = info->value1;
        client.value2 = info->value2;
        client.value3 = info->value3;
        copyName(client.name, sizeof client.name, info->name, 8);
        copyName(client.string, sizeof client.string, info->string, 32);
      }
      client.pid = getpid();
      status = openServer(s, s->server_name, client, &r->info);
      // Kept apart from status, which loading the server's files may still turn into a failure.
      // The server session must then be closed as well.
      serverOpen = status == CS_OK;
    }
    if (status == CS_OK) {
      r->server_id = s->server_id;
      NotedKeys noted;
      status = loadServerFiles(s, &noted);
      if (status == CS_OK) fillKeySequences(r, noted);
    }
  }
  if (status == CS_OK) {
    // From here the session owns the result, so the caller may read it only until the next ci_put
    // or ci_close on this number.
    s->kept_open = r;
    return slot + 1;
  }
  r->kind = CI_OPEN_FAILED;
  r->status = static_cast<unsigned short>(status);
  if (s != nullptr) {
    if (serverOpen) transport()->close(&s->server);
    _ci_SesIndex.slots[slot] = nullptr;
    --_ci_SesIndex.count;
    destroySession(s);
  }
  gOrphanOpen = r;
  return 0;
}

ci_result* ci_put(int, int number, ci_request* requests) {
  dropQueue();
  gCall.head = gCall.tail = nullptr;
  gCall.server_calls = 0;
  releaseRecords(gOrphanResult);
  ci_session* s = sessionAt(number);
  unsigned short type = requests != nullptr ? requests->type : 0;
  if (s == nullptr) {
    auto* r = static_cast<ci_result*>(std::calloc(1, sizeof(ci_result)));
    if (r == nullptr) return nullptr;
    r->kind = type == CI_REQ_CONTROL ? CI_RES_CONTROL : CI_RES_KEY;
    r->status = CS_BAD_REQUEST;
    gOrphanResult = r;
    return r;
  }
  releaseKept(s);
  ci_result* first = static_cast<ci_result*>(std::calloc(1, sizeof(ci_result)));
  if (first == nullptr) return nullptr;
  if (type == CI_REQ_CONTROL) {
    carryOutControl(s, requests->body.control, first);
    gCall.head = gCall.tail = first;
  } else if (type == CI_REQ_KEY) {
    int status = CS_OK;
    for (ci_request* q = requests; q != nullptr && status == CS_OK; q = q->next)
      for (const cs_request* r = &q->body.request; r != nullptr && status == CS_OK; r = r->next)
        status = dispatchRequest(s, *r);
    if (status == CS_OK) status = flushQueue(s);
    if (status != CS_OK) {
      dropQueue();
      first->kind = CI_RES_KEY;
      first->status = static_cast<unsigned short>(status);
      if (gCall.tail != nullptr) gCall.tail->next = first;
      else gCall.head = first;
      gCall.tail = first;
    } else {
      std::free(first);
    }
  } else {
    first->kind = CI_RES_KEY;
    first->status = CS_BAD_REQUEST;
    gCall.head = gCall.tail = first;
  }
  s->kept_results = gCall.head;
  return gCall.head;
}

// Also frees the results the session handed out. Without a transport only the local side is
// cleaned up, and the number is free for the next ci_open.
int ci_close(int, int number) {
  ci_session* s = sessionAt(number);
  if (s == nullptr) return CS_FILE_MISSING;
  _ci_SesIndex.slots[number - 1] = nullptr;
  --_ci_SesIndex.count;
  if (const Transport* t = transport(); t != nullptr) t->close(&s->server);
  destroySession(s);
  return 0;
}

}  // extern "C"
