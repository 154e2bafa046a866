// Entry points of the Korean conversion method (ko.UTF-8/mrv.so): the
// session table and cm_open, cm_put and cm_close.  The engine's first
// argument is never read.
#include <memory>
#include <new>
#include <vector>

#include "mrv/ko/keybind.h"
#include "mrv/ko/session.h"
#include "platform/mrv/mrv_interface.h"

namespace mrv_ko {
namespace {

// Sessions live in one process-wide table, and a session's index there is the number the engine
// passes back. Opening fills the lowest free slot, putting looks the session up and hands its
// events to the key handling, and closing empties the slot so that a later open can reuse the
// number.
constexpr size_t kSessionStep = 512;  // Max_Num_Session and its growth

struct SessionTable {
  bool ready = false;
  std::vector<std::unique_ptr<Session>> cm;
};

SessionTable& table() {
  static SessionTable t;
  return t;
}

Session* lookup(int session) {
  SessionTable& t = table();
  // An out-of-range number and an empty slot both give nullptr, so callers need a single check.
  if (session < 0 || static_cast<size_t>(session) >= t.cm.size()) return nullptr;
  return t.cm[static_cast<size_t>(session)].get();
}

bool grow(SessionTable& t, size_t size) {
  try {
    // New slots start out null, meaning free. Only the owning pointers move when the vector
    // reallocates, so Session addresses stay valid.
    t.cm.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    cm_ERROR("error: no more heap for session structure", static_cast<long>(size));
    return false;
  }
}

}  // namespace
}  // namespace mrv_ko

using mrv_ko::Session;

extern "C" {

__attribute__((visibility("default"))) int _cm_open(void* /*engine*/, int* /*status*/,
                                                    cm_env** results) {
  mrv_ko::SessionTable& t = mrv_ko::table();
  // The flag is set last, so a failed key binding load or allocation is tried again by the next
  // open.
  if (!t.ready) {
    if (mrv_ko::keyinit(&mrv_ko::key_bindings()) != 0) return -1;
    if (!mrv_ko::grow(t, mrv_ko::kSessionStep)) return -1;
    t.ready = true;
  }
  size_t slot = 0;
  while (slot < t.cm.size() && t.cm[slot]) ++slot;
  // With all 512 slots taken, slot is 512; growing to 1024 makes that index the first new free
  // slot.
  if (slot == t.cm.size() && !mrv_ko::grow(t, t.cm.size() + mrv_ko::kSessionStep)) return -1;
  Session* s = new (std::nothrow) Session;
  if (!s) {
    mrv_ko::cm_ERROR("error: no more heap for session structure", static_cast<long>(t.cm.size()));
    return -1;
  }
  // The table owns the session from here on.
  t.cm[slot].reset(s);
  s->number = static_cast<int>(slot);
  mrv_ko::cm_init(s);
  cm_env* head = mrv_ko::open_records(s);
  if (results) *results = head;
  return static_cast<int>(slot);
}

__attribute__((visibility("default"))) cm_env* _cm_put(void* /*engine*/, int session,
                                                       ec_event* events) {
  Session* s = mrv_ko::lookup(session);
  if (!s) {
    mrv_ko::cm_ERROR("error: session number invalid ", session);
    return nullptr;
  }
  // The counts restart on every call, even one without events, so records do not pile up across
  // calls.
  s->records_used = s->commits_used = 0;
  if (!events) return nullptr;
  return mrv_ko::handle_event(s, events);
}

__attribute__((visibility("default"))) int _cm_close(void* /*engine*/, int session) {
  Session* s = mrv_ko::lookup(session);
  if (!s) {
    mrv_ko::cm_ERROR("error: cm_close() session number invalid ", session);
    return -1;
  }
  // Must come before the reset, which destroys the session it works on.
  mrv_ko::free_selection(s);
  mrv_ko::table().cm[static_cast<size_t>(session)].reset();
  return 0;
}

// Each plain name is a second symbol for the same function; being weak, it yields to a strong
// definition at link time.
__attribute__((visibility("default"), weak, alias("_cm_open"))) int cm_open(void*, int*, cm_env**);
__attribute__((visibility("default"), weak, alias("_cm_put"))) cm_env* cm_put(void*, int, ec_event*);
__attribute__((visibility("default"), weak, alias("_cm_close"))) int cm_close(void*, int);

}  // extern "C"
