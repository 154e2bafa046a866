/* The sessions of libmorvane: the session table, the regions a server has
 * shown, and the per-call chains of results and queued requests. */
#ifndef CS_MORVANE_SESSION_H
#define CS_MORVANE_SESSION_H

#include <vector>

#include "cs/morvane.h"
#include "cs/morvane/config.h"
#include "cs/morvane/keys.h"

namespace morvane {

inline constexpr int kMaxSessions = 512;

struct ci_region {
  ci_region* next;
  int type;  // 1 intermediate, 2 display, 3 selection, 4 miscellaneous
  union {
    cs_interm interm;
    cs_display display;
    cs_select select;
    struct {
      int region_id, value1, value2, field_count;
    } misc;
  } record;  // without its texts
  ci_region* subs;
  int sub_key;
  int kept_flags;
  short collecting;
  std::vector<cs_keycode> collected;
  int collected_size;
  void* collected_data;
  short label_pending;
  std::vector<cs_keycode> pending;
  int pending_size;
  void* pending_data;
};

struct ci_session {
  int server_id;
  char server_name[9];
  cs_def def;
  cs_session server;
  ci_region* regions;
  KeyTables keys;
  ci_open_result* kept_open;
  ci_result* kept_results;
  // Copies of transport results and blocks the returned records point into,
  // released at the session's next call.
  std::vector<cs_result*> owned_results;
  std::vector<void*> owned_blocks;
  short switching;
  cs_request switch_request;
  ci_region* switch_region;
  ServerTable table;
};

// The transport's four calls, found by name in the process; null when
// libtivra is not loaded.
struct Transport {
  cs_session* (*open)(cs_def*, clnt_csinfo*);
  int (*close)(cs_session*);
  int (*control)(cs_session*, int, void*, int, void**, int*);
  int (*command)(cs_session*, cs_request*, cs_result**);
};
const Transport* transport();

// The chains one ci_put builds (process-wide, reset at each call).
struct CallState {
  ci_result* head = nullptr;
  ci_result* tail = nullptr;
  cs_request* queue_head = nullptr;
  cs_request* queue_tail = nullptr;
  // Calls made on the server's behalf (call-mes holding requests or a
  // control) since the front end's call began.
  int server_calls = 0;
};
CallState& call();

// A zero-filled result record appended to the call's chain; null when
// memory ran out.
ci_result* appendRecord(ci_session* s);
// Queues a request (taken over).
void queueRequest(cs_request* r);
void dropQueue();
// Sends the queued requests with one command call into a new record.
int flushQueue(ci_session* s);
// Sends `requests` (taken over) into `record` and scans the results,
// answering their call-mes in turn (at most 128, then status 3); the scan's
// status.
int sendInto(ci_session* s, cs_request* requests, ci_result* record);
// Carries out a control into a record.
void carryOutControl(ci_session* s, const cs_control& control, ci_result* record);

// Key input (one cs_request of a key-input ci_request).
int dispatchRequest(ci_session* s, const cs_request& request);
// The region list kept from server results.
int registerResult(ci_session* s, const cs_result& result);
// The top-level region of an id, whatever its type (server results).
ci_region* findRegion(ci_session* s, int regionId);
// The top-level region of a request's id and region type; null when none.
ci_region* findTopLevel(ci_session* s, const cs_request& request);
// The region a request is aimed at: the top-level region, or for a
// miscellaneous region its field of the request's key and sub type.
ci_region* findTarget(ci_session* s, const cs_request& request);
// A selection region's kept flags are in force while its copy's third int
// marks them.
inline constexpr int kFlagsKeptMark = 1;
inline bool flagsKept(const ci_region* r) { return r->record.select.keep_flags != 0; }
void releaseRegions(ci_region*& list);
void deleteRegion(ci_session* s, ci_region* region);
// Shows a region locally: a result record with its copy, state 0.
int showRegion(ci_session* s, const cs_request& request);

// Copies that the session owns until its next call.
void* ownBlock(ci_session* s, const void* data, std::size_t size);
cs_request* copyRequest(const cs_request& r, bool withKeys, bool withData);

// The session's server: open by name through its csdef lines, settings and
// key files.
int openServer(ci_session* s, const std::string& name, const clnt_csinfo& info,
               cs_csinfo* serverInfo);
int loadServerFiles(ci_session* s, NotedKeys* noted);

// Server switching.
int startSwitch(ci_session* s, const cs_request& request);
int switchFunction(ci_session* s, int code);
int showSwitchList(ci_session* s);
int changeToLabel(ci_session* s, int item);

}  // namespace morvane

#endif
