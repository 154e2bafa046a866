/* Server switching: the servers of the server table shown as a candidate
 * list the client manages itself; the chosen server replaces the current
 * one on the same session number. */
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cs/morvane/copy.h"
#include "cs/morvane/cursor.h"
#include "cs/morvane/session.h"
#include "cs/release.h"

namespace morvane {
namespace {

// Lets the user swap the conversion server behind a session. startSwitch saves the request, reads
// the server table and adds a selection region of its own to the session; appendListRecord turns
// that region into result records. A choice arrives through switchFunction or changeToLabel and
// ends in changeServer, while cancel shows the saved request's region again. The saved request,
// the table and switch_region live in the session between calls, so startSwitch has to come first.
constexpr int kSwitchFlags = 0x04020123;  // layout 2, label kind 1, wrap mode 2
constexpr int kSwitchState = 129;
constexpr int kSwitchEndState = 132;

// Takes the first id from 100 up that no region uses: with 100 and 101 taken it returns 102.
int freeSwitchId(ci_session* s) {
  for (int id = 100;; ++id)
    if (findRegion(s, id) == nullptr) return id;
}

int appendListRecord(ci_session* s, bool ending) {
  ci_region* region = s->switch_region;
  ci_result* record = appendRecord(s);
  if (record == nullptr) return CS_NO_MEMORY;
  record->kind = CI_RES_KEY;
  cs_result& r = record->body.result;
  r.type = CS_RES_SELECT;
  // The record gets a copy, so the ending state set below never reaches the region itself.
  r.body.select = region->record.select;
  if (ending) {
    r.body.select.state = kSwitchEndState;
    r.body.select.keep_flags = 4;
    return CS_OK;
  }
  std::string names;
  // Counts name bytes without their terminators: "AB" and "CDE" become "AB\0CDE\0" with a length
  // of 5.
  int length = 0;
  for (const ci_cstab_entry& e : s->table.entries) {
    std::string name = entryName(e);
    names += name;
    names.push_back('\0');
    length += static_cast<int>(name.size());
  }
  void* items = ownBlock(s, names.data(), names.size() + 4);
  if (items == nullptr) return CS_NO_MEMORY;
  r.body.select.items = cs_text{length, 0, items, nullptr};
  return CS_OK;
}

void endSwitch(ci_session* s) {
  s->switching = 0;
  // No region exists yet when startSwitch returned early, and then there is no list to take down.
  if (s->switch_region == nullptr) return;
  // The ending record is built from the region, so it has to come before the region is deleted.
  appendListRecord(s, true);
  deleteRegion(s, s->switch_region);
  s->switch_region = nullptr;
}

void releaseSaved(ci_session* s) {
  cs::release::keyInfo(&s->switch_request.key, false);
  cs::release::drop(s->switch_request.data);
  s->switch_request = cs_request{};
}

int cancel(ci_session* s) {
  endSwitch(s);
  int status = showRegion(s, s->switch_request);
  s->table = ServerTable{};
  return status;
}

int sendOne(ci_session* s, cs_request* r) {
  if (r == nullptr) return CS_NO_MEMORY;
  queueRequest(r);
  return flushQueue(s);
}

// Items count from 1: with three servers, 3 picks entries[2], while 0 and 4 change nothing and
// leave the list up.
int changeServer(ci_session* s, int item) {
  if (item < 1 || item > static_cast<int>(s->table.entries.size())) return CS_OK;
  const ci_cstab_entry chosen = s->table.entries[item - 1];
  endSwitch(s);
  // Choosing the current server keeps its connection and ends just as cancel does.
  if (chosen.id == s->server_id) {
    int status = showRegion(s, s->switch_request);
    s->table = ServerTable{};
    return status;
  }
  // Tell the current server that it is being left.
  auto* leaving = static_cast<cs_request*>(std::calloc(1, sizeof(cs_request)));
  if (leaving != nullptr) {
    *leaving = s->switch_request;
    // The plain copy still shares the saved request's link and key pointers, so both are cleared
    // before the parts are copied.
    leaving->next = nullptr;
    leaving->key = keyinfo{};
    leaving->key.function = 0x1002;
    leaving->last = 0;
    // Only the key information is cleared: the request keeps its data.
    if (!copyRequestParts(leaving, false)) {
      cs::release::request(leaving, true);
      leaving = nullptr;
    }
  }
  // Must go out while the old connection is open. If memory ran out, sendOne reports it here and
  // the old server stays connected.
  if (int status = sendOne(s, leaving); status != CS_OK) return status;

  const Transport* t = transport();
  t->close(&s->server);
  // Key tables and regions belong to the server being left, so they go before the next one is
  // opened.
  releaseTables(&s->keys);
  s->keys = KeyTables{};
  releaseRegions(s->regions);

  clnt_csinfo empty{};
  empty.pid = getpid();
  std::string oldName = s->server_name;
  std::string chosenName = entryName(chosen);
  int status = openServer(s, chosenName, empty, nullptr);
  if (status == CS_OK) {
    // Id and name change only after a successful open, so after a fallback they still name the old
    // server.
    s->server_id = chosen.id;
    std::memcpy(s->server_name, chosenName.c_str(), chosenName.size() + 1);
  } else {
    // Back to the server we left, opened afresh.
    status = openServer(s, oldName, empty, nullptr);
    if (status != CS_OK) return status;
  }
  if ((status = loadServerFiles(s, nullptr)) != CS_OK) return status;
  status = t->control(&s->server, 15, nullptr, 0, nullptr, nullptr);
  if (status != CS_OK) return status;
  auto* on = static_cast<cs_request*>(std::calloc(1, sizeof(cs_request)));
  if (on != nullptr) on->key.function = 0x1003;
  status = sendOne(s, on);
  // The table is dropped only once the new server has accepted the opening request.
  if (status == CS_OK) s->table = ServerTable{};
  return status;
}

}  // namespace

int startSwitch(ci_session* s, const cs_request& request) {
  if (request.region_type != CS_REGION_INTERM) return CS_FILE_MISSING;
  releaseSaved(s);
  s->switch_request = request;
  s->switch_request.next = nullptr;
  s->switch_request.last = 0;
  if (!copyRequestParts(&s->switch_request, false)) return CS_NO_MEMORY;
  s->switching = 1;
  // Requests queued earlier in this call are sent first, so their results precede the list in the
  // chain.
  if (int status = flushQueue(s); status != CS_OK) return status;
  if (int status = readServerTable(&s->table); status != CS_OK) return status;

  auto* region = new (std::nothrow) ci_region{};
  if (region == nullptr) return CS_NO_MEMORY;
  int n = static_cast<int>(s->table.entries.size());
  region->type = CS_REGION_SELECT;
  cs_select& sel = region->record.select;
  sel.region_id = freeSwitchId(s);
  sel.state = kSwitchState;
  sel.item_count = n;
  // The seventh value is the server count capped at 15: 4 servers give 4, 20 give 15.
  sel.sel = cs_selinfo{kSwitchFlags, n, 15, 5, 0, 1, std::min(15, n), 1};
  region->kept_flags = kSwitchFlags;
  ci_region** tail = &s->regions;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = region;
  // Points into the session's region list, which is why endSwitch clears it after deleting the
  // region.
  s->switch_region = region;
  return showSwitchList(s);
}

int showSwitchList(ci_session* s) {
  return s->switch_region != nullptr ? appendListRecord(s, false) : CS_OK;
}

int switchFunction(ci_session* s, int code) {
  if (code == kSelectCurrent && s->switch_region != nullptr)
    return changeServer(s, s->switch_region->record.select.sel.current);
  if (code == kCancel) return cancel(s);
  return CS_OK;
}

int changeToLabel(ci_session* s, int item) { return changeServer(s, item); }

}  // namespace morvane
