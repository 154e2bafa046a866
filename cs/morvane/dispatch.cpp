/* Key dispatch of a key-input request: keys translated through the key
 * bindings by region and state, multi-key bindings collected, the cursor of
 * candidate lists moved and candidates chosen by label locally, and what
 * remains queued for the server. */
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cs/morvane/copy.h"
#include "cs/morvane/cursor.h"
#include "cs/morvane/session.h"
#include "cs/release.h"

namespace morvane {
namespace {

// Requests for these region types collect keys in the region and look up bindings; keys for other
// types pass on as plain keys without a lookup.
bool regionAddressed(int type) {
  return type == CS_REGION_INTERM || type == CS_REGION_SELECT || type == CS_REGION_MISC;
}

int stateOf(const ci_region* r) {
  if (r->type == CS_REGION_INTERM) return r->record.interm.state;
  if (r->type == CS_REGION_SELECT) return r->record.select.state;
  return 0;
}

// Null means either nothing to copy or no memory, so a caller that must tell them apart checks its
// own input, as makeRequest does.
void* copyData(const void* data, int size) {
  if (data == nullptr || size <= 0) return nullptr;
  void* copy = std::malloc(static_cast<std::size_t>(size));
  if (copy != nullptr) std::memcpy(copy, data, static_cast<std::size_t>(size));
  return copy;
}

cs_keycode* copyKeyArray(const std::vector<cs_keycode>& keys) {
  if (keys.empty()) return nullptr;
  auto* out = static_cast<cs_keycode*>(std::malloc(keys.size() * sizeof(cs_keycode)));
  if (out != nullptr) std::memcpy(out, keys.data(), keys.size() * sizeof(cs_keycode));
  return out;
}

// A key string to queue: narrow bytes, or wide units when `wide` is set.
struct KeyString {
  const char* text = nullptr;
  bool wide = false;
};

char* copyKeyString(const KeyString& s) {
  if (s.text == nullptr) return nullptr;
  std::size_t bytes = 0;
  if (s.wide) {
    const auto* units = reinterpret_cast<const std::uint32_t*>(s.text);
    while (units[bytes / 4] != 0) bytes += 4;
    // The terminating unit is copied too: two wide characters count 8 bytes in the loop and 12
    // here.
    bytes += 4;
  } else {
    bytes = std::strlen(s.text) + 1;
  }
  char* copy = static_cast<char*>(std::malloc(bytes));
  if (copy != nullptr) std::memcpy(copy, s.text, bytes);
  return copy;
}

// A queued request: the fields of `base` with its own keys, string and data.
cs_request* makeRequest(const cs_request& base, int function, const std::vector<cs_keycode>& keys,
                        KeyString string, const void* data, int size) {
  auto* r = static_cast<cs_request*>(std::calloc(1, sizeof(cs_request)));
  if (r == nullptr) return nullptr;
  *r = base;
  // The struct copy above also took the base's pointers. The next, keys, string and data pointers
  // are all replaced before the failure path can release the request, so the base's own storage is
  // left alone.
  r->next = nullptr;
  r->key.function = function;
  r->key.count = static_cast<int>(keys.size());
  r->key.keys = copyKeyArray(keys);
  r->key.wide = string.wide ? 1 : 0;
  r->key.string = copyKeyString(string);
  r->data_size = data != nullptr ? size : 0;
  r->data = copyData(data, size);
  // A null copy is a failure only where there was something to copy.
  if ((!keys.empty() && r->key.keys == nullptr) || (string.text != nullptr && r->key.string == nullptr) ||
      (data != nullptr && size > 0 && r->data == nullptr)) {
    cs::release::request(r, true);
    return nullptr;
  }
  return r;
}

// Takes the result of makeRequest directly, so a failed allocation there turns into CS_NO_MEMORY
// here.
int queue(cs_request* r) {
  if (r == nullptr) return CS_NO_MEMORY;
  queueRequest(r);
  return CS_OK;
}

// Queues a region's collected keys or pending label as plain keys.
int releaseHeld(const cs_request& base, std::vector<cs_keycode>* keys, void** data, int* size) {
  if (keys->empty()) return CS_OK;
  // The held keys go out in one request with function 0 and no key string. They are cleared even
  // when queueing fails, so a later call does not send them again.
  int status = queue(makeRequest(base, 0, *keys, {}, *data, *size));
  keys->clear();
  std::free(*data);
  *data = nullptr;
  *size = 0;
  return status;
}

int releasePending(ci_region* r, const cs_request& base) {
  r->label_pending = 0;
  return releaseHeld(base, &r->pending, &r->pending_data, &r->pending_size);
}

void dropPending(ci_region* r) {
  r->label_pending = 0;
  r->pending.clear();
  std::free(r->pending_data);
  r->pending_data = nullptr;
  r->pending_size = 0;
}

// The selection region a request is aimed at, or null for other targets.
ci_region* selectionTarget(ci_session* s, const cs_request& request, int* status) {
  bool aimed = request.region_type == CS_REGION_SELECT ||
               (request.region_type == CS_REGION_MISC && request.sub_type == CS_REGION_SELECT);
  // Null with the status untouched means the request is not aimed at a selection; null with
  // CS_BAD_REQUEST means its region was not found. Callers that get false from the functions built
  // on this must therefore still look at the status.
  if (!aimed) return nullptr;
  ci_region* r = findTarget(s, request);
  if (r == nullptr) *status = CS_BAD_REQUEST;
  return r;
}

int selectionFlags(const ci_region* r, const cs_request& request) {
  // Flags kept from an earlier request take precedence over those of the current one.
  return flagsKept(r) ? r->kept_flags : request.sel.flags;
}

void takeSelectionState(ci_region* r, const cs_request& request) {
  // The cursor and page come from the request each time, while kept_flags is written only as long
  // as flagsKept says nothing is kept.
  r->record.select.sel = request.sel;
  if (!flagsKept(r)) {
    r->kept_flags = request.sel.flags;
    r->record.select.keep_flags = kFlagsKeptMark;
  }
}

// The local selection functions; true when the request was taken.  The
// keys, key string and data are those the request would carry to the server.
bool localSelection(ci_session* s, const cs_request& request, int code,
                    const std::vector<cs_keycode>& keys, KeyString string, const void* data,
                    int size, int* status) {
  ci_region* r = selectionTarget(s, request, status);
  if (r == nullptr || serverSelects(selectionFlags(r, request))) return false;
  if (isCursorFunction(code)) {
    takeSelectionState(r, request);
    // The move works on the region's copy because the request is const. Its result is ignored: a
    // cursor function is taken, and shown or queued, even when the cursor stays where it was.
    moveCursor(&r->record.select.sel, code);
    if (s->switching) {
      *status = showSwitchList(s);
    } else {
      cs_request* q = makeRequest(request, kSelectionMoved, keys, string, data, size);
      // makeRequest copied the selection from before the move, so the moved one replaces it.
      if (q != nullptr) q->sel = r->record.select.sel;
      *status = queue(q);
    }
    return true;
  }
  // During a server switch the remaining functions are handled here and do not reach the server.
  if (s->switching) {
    *status = switchFunction(s, code);
    return true;
  }
  return false;
}

enum class KeyClass { Letter, Digit, Neither };

KeyClass classify(unsigned short code) {
  // This test comes first because isalpha and isdigit are defined only for unsigned char values
  // and EOF.
  if (code > 0xFF) return KeyClass::Neither;
  if (std::isalpha(code)) return KeyClass::Letter;
  if (std::isdigit(code)) return KeyClass::Digit;
  return KeyClass::Neither;
}

// Label selection of one plain key; true when the key was taken.
bool labelSelection(ci_session* s, const cs_request& request, const cs_keycode& key,
                    const void* data, int size, int* status) {
  ci_region* r = selectionTarget(s, request, status);
  if (r == nullptr) return false;
  int flags = selectionFlags(r, request);
  if (serverSelects(flags)) return false;
  KeyClass kind = classify(key.code);
  int labels = labelKind(flags);
  // These keys cannot be labels: neither letter nor digit, a letter when the label kind is 2, or a
  // letter following a pending digit.
  bool letterLike = kind == KeyClass::Neither || (labels == 2 && kind == KeyClass::Letter) ||
                    (kind == KeyClass::Letter && r->label_pending);
  if (letterLike) {
    // A switch swallows the key along with any pending digit. Otherwise the pending digit is
    // queued first and false sends this key on after it, which keeps the typing order.
    if (s->switching) {
      dropPending(r);
      return true;
    }
    *status = releasePending(r, request);
    return false;
  }
  // Label kind 3 does not select by digit: the digit passes on as a plain key, or is swallowed
  // during a switch.
  if (labels == 3 && kind == KeyClass::Digit) return s->switching;

  std::string label;
  if (r->label_pending) {
    // The label is built before dropPending clears the first digit. That digit's data is dropped
    // with it, so the request below carries the data of the second key.
    label = std::string(1, static_cast<char>(r->pending[0].code)) + static_cast<char>(key.code);
    dropPending(r);
  } else {
    int shown = request.sel.last_shown - request.sel.first_shown + 1;
    // With more than nine items shown, a digit may begin a two-digit label, so it waits for the
    // next key. With 12 shown, item 3 is typed as 0 then 3.
    if (kind == KeyClass::Digit && shown > 9) {
      if ((*status = showRegion(s, request)) != CS_OK) return true;
      // The exchange before the show may have rebuilt or released it.
      if ((r = findTarget(s, request)) == nullptr) {
        *status = CS_BAD_REQUEST;
        return true;
      }
      r->label_pending = 1;
      r->pending.assign(1, key);
      // The data is held with the digit so that releasePending can still send both if no label
      // comes of it.
      r->pending_data = copyData(data, size);
      r->pending_size = r->pending_data != nullptr ? size : 0;
      return true;
    }
    label = std::string(1, static_cast<char>(key.code));
  }

  takeSelectionState(r, request);
  cs_selinfo& sel = r->record.select.sel;
  int item = 0;
  // On a page starting at 21, label 12 gives 21 + 12 - 1 = 32 and letter c gives 21 + 2 = 23.
  // Label 0 gives 20, which the range check below rejects.
  if (kind == KeyClass::Digit) item = sel.first_shown + std::atoi(label.c_str()) - 1;
  else item = sel.first_shown + (std::toupper(label[0]) - 'A');
  bool valid = item >= sel.first_shown && item <= sel.last_shown;
  if (valid) sel.current = item;
  // An invalid label is swallowed during a switch and changes nothing.
  if (s->switching) {
    if (valid) *status = changeToLabel(s, item);
    return true;
  }
  std::vector<cs_keycode> keys;
  for (char c : label) keys.push_back(cs_keycode{static_cast<unsigned char>(c), 0});
  // A valid label sends the new cursor position with the label as its keys; an invalid one sends
  // the same keys with function 0 and the cursor unmoved.
  cs_request* q = makeRequest(request, valid ? kSelectionMoved : 0, keys, {}, data, size);
  if (q != nullptr) q->sel = sel;
  *status = queue(q);
  // The choice follows the move in the queue, and is left out when the move could not be queued.
  if (valid && *status == CS_OK) {
    cs_request* choose = makeRequest(request, kSelectCurrent, {}, {}, nullptr, 0);
    if (choose != nullptr) choose->sel = sel;
    *status = queue(choose);
  }
  return true;
}

int translateKeys(ci_session* s, const cs_request& request) {
  if (request.key.count <= 0 || request.key.keys == nullptr) {
    // The queue is flushed first so that the error record comes after the results of earlier
    // requests. The bad request is reported in that record, hence the CS_OK.
    if (int status = flushQueue(s); status != CS_OK) return status;
    ci_result* record = appendRecord(s);
    if (record == nullptr) return CS_NO_MEMORY;
    record->kind = CI_RES_KEY;
    record->status = CS_BAD_REQUEST;
    return CS_OK;
  }
  const ci_keyfunc plainKey{0, nullptr};
  for (int k = 0; k < request.key.count; ++k) {
    const cs_keycode& key = request.key.keys[k];
    std::vector<cs_keycode> pass;
    void* data = nullptr;
    int size = 0;
    const ci_keyfunc* functions = nullptr;
    int count = 0;
    if (regionAddressed(request.region_type)) {
      // The region is looked up again for each key, since handling the previous one may have
      // rebuilt or released it.
      ci_region* r = findTarget(s, request);
      if (r == nullptr) return CS_BAD_REQUEST;
      if (r->collected.empty()) {
        // The request's data is stored once, with the first key of a sequence, and waits with the
        // keys until the sequence is resolved.
        r->collected_data = copyData(request.data, request.data_size);
        r->collected_size = r->collected_data != nullptr ? request.data_size : 0;
      }
      r->collected.push_back(key);
      int regionType = request.region_type == CS_REGION_MISC ? CS_REGION_MISC : r->type;
      Lookup found = lookupKeys(s->keys, r->collected, regionType, r->type, stateOf(r));
      // A longer binding is still possible, so the keys stay in the region. The sequence can
      // continue with the next key here or in a later request.
      if (found.more) {
        r->collecting = 1;
        if (int status = showRegion(s, request); status != CS_OK) return status;
        continue;
      }
      // Keys and data move into locals before any function runs, because a function may release
      // the region. From here on this loop owns the data and frees it at its end.
      pass.swap(r->collected);
      data = r->collected_data;
      size = r->collected_size;
      r->collected_data = nullptr;
      r->collected_size = 0;
      r->collecting = 0;
      functions = found.functions();
      count = found.count();
    } else {
      pass.assign(1, key);
      data = copyData(request.data, request.data_size);
      size = data != nullptr ? request.data_size : 0;
    }
    // Unbound keys run as a single function with code 0. When a sequence fails to match after
    // several keys, they all go out together in one request.
    if (count == 0) {
      functions = &plainKey;
      count = 1;
    }
    // A copy: a server switch below replaces the key tables.
    struct Function {
      int code;
      bool hasArgument;
      std::string argument;
    };
    std::vector<Function> list;
    for (int i = 0; i < count; ++i)
      list.push_back({functions[i].code, functions[i].argument != nullptr,
                      functions[i].argument != nullptr ? functions[i].argument : ""});
    int status = CS_OK;
    bool firstTaken = false;
    for (int i = 0; i < count && status == CS_OK; ++i) {
      const Function& f = list[i];
      const char* argument = f.hasArgument ? f.argument.c_str() : nullptr;
      if (!s->switching && f.code == kStartSwitch) {
        status = startSwitch(s, request);
        if (i == 0) firstTaken = true;
        continue;
      }
      bool taken = false;
      // Only a lone key with function code 0 can be a label.
      if (count == 1 && f.code == 0 && pass.size() == 1)
        taken = labelSelection(s, request, pass[0], data, size, &status);
      // The first function carries the keys and data and later ones go without, so a binding of
      // two functions does not send its keys twice.
      bool carries = i == 0 && !firstTaken;
      const std::vector<cs_keycode> none;
      if (!taken && status == CS_OK)
        taken = localSelection(s, request, f.code, carries ? pass : none, {argument, false},
                               carries ? data : nullptr, carries ? size : 0, &status);
      if (taken) {
        if (i == 0) firstTaken = true;
        continue;
      }
      // A false return may still hold an error, such as a missing region. Breaking out instead of
      // returning lets the data be freed below.
      if (status != CS_OK) break;
      status = queue(makeRequest(request, f.code, carries ? pass : none, {argument, false},
                                 carries ? data : nullptr, carries ? size : 0));
    }
    std::free(data);
    if (status != CS_OK) return status;
  }
  return CS_OK;
}

}  // namespace

int dispatchRequest(ci_session* s, const cs_request& request) {
  // Function 0 means raw keys that need translating; any other code is already a function and
  // skips the bindings.
  if (request.key.function == 0) return translateKeys(s, request);
  if (regionAddressed(request.region_type)) {
    ci_region* r = findTarget(s, request);
    if (r == nullptr) return CS_BAD_REQUEST;
    // Keys still held from an unfinished sequence or label are queued ahead of this function, so
    // the server sees them in the order they came.
    if (int status = releaseHeld(request, &r->collected, &r->collected_data, &r->collected_size);
        status != CS_OK)
      return status;
    r->collecting = 0;
    if (int status = releasePending(r, request); status != CS_OK) return status;
  }
  // Once a switch is running, the same code falls through to localSelection instead of starting
  // another.
  if (!s->switching && request.key.function == kStartSwitch) return startSwitch(s, request);
  int status = CS_OK;
  std::vector<cs_keycode> keys;
  if (request.key.keys != nullptr && request.key.count > 0)
    keys.assign(request.key.keys, request.key.keys + request.key.count);
  if (localSelection(s, request, request.key.function, keys,
                     {request.key.string, request.key.wide != 0}, request.data, request.data_size,
                     &status))
    return status;
  // localSelection also returns false when the target region is missing, and that request must not
  // be queued.
  if (status != CS_OK) return status;
  cs_request* copy = static_cast<cs_request*>(std::malloc(sizeof(cs_request)));
  if (copy == nullptr) return CS_NO_MEMORY;
  *copy = request;
  // Only this request is queued, so the copy is cut from the caller's chain.
  copy->next = nullptr;
  // The request comes from the caller and not from the decoder, so its key string is measured by
  // its terminator alone, not by the size of a heap block.
  if (!copyRequestParts(copy, false)) {
    cs::release::request(copy, true);
    return CS_NO_MEMORY;
  }
  queueRequest(copy);
  return CS_OK;
}

}  // namespace morvane
