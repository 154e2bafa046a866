// Entry points of the Traditional Chinese conversion method (zh_TW/mrv.so):
// 500 session slots, cm_open, cm_put and cm_close.  The engine's first
// argument is never read.
#include <cstdio>
#include <memory>

#include "mrv/zh_TW/keybind.h"
#include "mrv/zh_TW/messages.h"
#include "mrv/zh_TW/result_queue.h"
#include "mrv/zh_TW/session.h"
#include "mrv/zh_TW/tables.h"
#include "platform/mrv/mrv_interface.h"

namespace mrv_zh {
namespace {

// Keeps the sessions in one static table, gives the engine a slot index for each and passes its
// events to handle_event. All sessions share one result queue, which every entry point resets on
// entry, so the engine has to read a returned chain before its next call. The first open also
// reads the key bindings, and the count of open sessions decides when cm_init and cm_dest run.
// Nothing here locks, so calls must not overlap.
constexpr int kSessions = 500;
// A chain longer than this is the engine's fault; the rest is ignored.
constexpr int kMaxEvents = 4096;

struct SessionTable {
  // Set once the bindings are loaded and not cleared when the last session closes. A failed
  // first_open leaves it false, so the next open tries again.
  bool ready = false;
  std::unique_ptr<Session> cm[kSessions];
  int cmsessioncnt = 0;
};

SessionTable& table() {
  static SessionTable t;
  return t;
}

Session* lookup(int session) {
  if (session < 0 || session >= kSessions) return nullptr;
  return table().cm[session].get();
}

bool first_open() {
  maximum_cans_from_env();
  KeyTable& keys = key_table();
  if (keyinit(&keys) != 0) return false;
  static const unsigned kFunctionKeys[7] = {8, 9, 10, 11, 12, 7, 6};
  // Runs after keyinit so that these codes replace whatever it left in key[2].
  for (int m = 0; m < 7; ++m) keys.kd[m].key[2] = MRV_FKEY(kFunctionKeys[m]);
  keys.kd[kCmOn].key[2] = MRV_KEY_CONVERSION_OFF;
  keys.kd[kCmOff].key[2] = MRV_KEY_CONVERSION_OFF;
  return true;
}

}  // namespace
}  // namespace mrv_zh

using mrv_zh::Session;

extern "C" {

__attribute__((visibility("default"))) int _cm_open(void* /*engine*/, int* status, cm_env** results) {
  mrv_zh::SessionTable& t = mrv_zh::table();
  mrv_zh::queue().init();
  if (status && *status != 0) *status = 0;
  if (!t.ready) {
    if (!mrv_zh::first_open()) return -1;
    t.ready = true;
  }
  // Takes the lowest free slot, so numbers are reused: with 0, 1 and 2 open, closing 1 makes the
  // next open return 1.
  int slot = 0;
  while (slot < mrv_zh::kSessions && t.cm[slot]) ++slot;
  if (slot == mrv_zh::kSessions) {
    mrv_zh::cm_message("cm_open error: too many subwindows opened");
    return -1;
  }
  t.cm[slot] = std::make_unique<Session>();
  mrv_zh::do_sess_reset(t.cm[slot].get());
  mrv_zh::queue().op(CE_OPEN)->ce_value = static_cast<intptr_t>(mrv_zh::key_table().kd[mrv_zh::kCmOn].key[0]);
  mrv_zh::queue().simple_mode(mrv_zh::key_table().cm_off_mode.c_str());
  if (t.cmsessioncnt++ == 0) mrv_zh::cm_init();
  if (results) *results = mrv_zh::queue().head();
  return slot;
}

__attribute__((visibility("default"))) cm_env* _cm_put(void* /*engine*/, int session, ec_event* events) {
  mrv_zh::queue().init();
  Session* s = mrv_zh::lookup(session);
  // Numbers outside the table, and slots without a session, are refused.
  if (!s) return reinterpret_cast<cm_env*>(intptr_t{-1});
  int n = 0;
  // Results of all events in the call collect in one chain. The limit also ends a list that loops
  // back on itself.
  for (const ec_event* e = events; e && n < mrv_zh::kMaxEvents; e = e->next, ++n) {
    if (n > 0) {
      std::fputs("inptr not NULL", stdout);
      std::fflush(stdout);
    }
    mrv_zh::handle_event(s, e);
  }
  return mrv_zh::queue().head();
}

__attribute__((visibility("default"))) int _cm_close(void* /*engine*/, int session) {
  mrv_zh::SessionTable& t = mrv_zh::table();
  mrv_zh::queue().init();
  // Tested before the count is lowered, so closing a session twice cannot bring on cm_dest while
  // others are open.
  if (!mrv_zh::lookup(session)) {
    mrv_zh::cm_messagef("cm_close error: session number %d invalid", session);
    return -1;
  }
  t.cm[session].reset();
  if (--t.cmsessioncnt == 0) mrv_zh::cm_dest();
  mrv_zh::queue().init();
  return 0;
}

// The alias attribute names its target by symbol, so the underscored functions must keep C
// linkage. Being weak, these names yield to a strong definition at link time.
__attribute__((visibility("default"), weak, alias("_cm_open"))) int cm_open(void*, int*, cm_env**);
__attribute__((visibility("default"), weak, alias("_cm_put"))) cm_env* cm_put(void*, int, ec_event*);
__attribute__((visibility("default"), weak, alias("_cm_close"))) int cm_close(void*, int);

}  // extern "C"
