/* imvsrv: a small stand-in for the X input-method server.  It loads one
 * engine library, takes its `cm_methods` table, hands it a method table of
 * its own, and plays a script of sessions, values and key events against
 * it.  Every instruction the engine has the server make and execute is
 * written to standard output as one transcript line, so a run can be
 * compared with a golden transcript.
 *
 * Usage: imvsrv ENGINE.so [SCRIPT]   (the script is read from stdin without one)
 *
 * Script lines ('#' starts a comment):
 *   open | close                     interface entries
 *   create S [STRING] | reuse S      create a session (reuse: same record)
 *   destroy S | reset S | focus S | unfocus S
 *   set S NAME VALUE | get S NAME    session values
 *   key S KEY...                     key events (see keyboard.h)
 *   type S TEXT                      one key event per character
 *   result KIND VALUE1 VALUE2        the next execute returns this record
 *   pending S                        leave a server instruction on S
 *   owner S N                        the server sets the session's lookup owner
 *   aux S BYTE|none                  the server reports an aux-window change
 *   create-many N                    create N sessions, report how many took
 *   echo TEXT                        copy TEXT into the transcript */
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/xim/imv_server.h"
#include "platform/xim/keyboard.h"
#include "platform/xim/transcript.h"

namespace {

using imvsrv::hex_bytes;
using imvsrv::utf8_from_multibyte;
using imvsrv::utf8_from_wide;

// Entry positions of an engine's `cm_methods`.
enum CmEntry {
  // The order is the contract: an enumerator is the index of its entry in the engine's table,
  // running from 0 for kOpenIF to 13 for kSetAuxValues.
  kOpenIF, kCloseIF, kGetIFValue, kSetIFValue, kCreateSC, kDestroySC, kSetSCValue,
  kGetSCValue, kResetSC, kSetSCFocus, kUnsetSCFocus, kSendEvent, kFilterEvent, kSetAuxValues
};

// What the engine holds as an opaque void*: a transcript line already formatted but not yet
// printed. m_execute casts the pointer back to this type.
struct Instruction {
  std::string text;
};

// Everything the server allocates for the engine; freed at the end of the run.
struct ServerHeap {
  // Held by pointer so that an instruction's address stays valid while the vector grows; the
  // engine keeps the raw pointers.
  std::vector<std::unique_ptr<Instruction>> instructions;
  // Blocks handed out by _imv_new. They come from calloc, so the destructor uses free rather than
  // delete.
  std::vector<void*> blocks;
  ~ServerHeap() {
    for (void* block : blocks) std::free(block);
  }
};

// One session together with the buffers its record points into, so they live and die as one. The
// record must stay the first member: the engine sees only &record, and Player::storage_of casts
// that address back to the whole storage.
struct SessionStorage {
  imv_session record{};
  char key_text[64] = {};
  // One element more than IMV_STATUS_CAPACITY, so a status text of 100 characters still has room
  // for its terminator.
  wchar_t status_wtext[IMV_STATUS_CAPACITY + 1] = {};
  imv_feedback status_feedback[IMV_STATUS_CAPACITY + 1] = {};
  imv_feedback status_feedback2[IMV_STATUS_CAPACITY + 1] = {};
  XKeyEvent event{};
};

ServerHeap g_heap;
imvsrv::Keyboard g_keyboard;
// Filled by "result" script lines and drained first in, first out by m_execute.
std::deque<imv_result> g_queued_results;
// Gives the pointer returned by m_execute somewhere to point after the queue entry is popped. The
// next execute that finds a queued result overwrites it.
imv_result g_last_result{};
// Keyed by record address, so an entry has to go when its session is deleted; a later session
// allocated at the same address would otherwise inherit the name.
std::map<const imv_session*, std::string> g_session_names;

// Prints "?" for sessions from create-many, and for a new session while its create entry is still
// running, since the name is entered only after that entry returns.
std::string name_of(const imv_session* s) {
  auto it = g_session_names.find(s);
  return it == g_session_names.end() ? std::string("?") : it->second;
}

// Making an instruction prints nothing. The line reaches the transcript only when the engine
// passes the pointer to m_execute, so one that is made and dropped leaves no trace.
void* make(const std::string& text) {
  g_heap.instructions.push_back(std::make_unique<Instruction>(Instruction{text}));
  return g_heap.instructions.back().get();
}

std::string quoted_wide(const wchar_t* text) {
  return "\"" + (text ? utf8_from_wide(text, wcslen(text)) : std::string()) + "\"";
}

std::string quoted_mb(const char* text, size_t length) {
  return "\"" + utf8_from_multibyte(text, length) + "\"";
}

// --- the server's methods, by position -------------------------------------

void* m_preedit_start(imv_session* s) { return make("preedit-start " + name_of(s)); }
void* m_preedit_done(imv_session* s) { return make("preedit-done " + name_of(s)); }
void* m_conv_off_extra(imv_session* s) { return make("conversion-off " + name_of(s)); }
void* m_lookup_start(imv_session* s) { return make("lookup-start " + name_of(s)); }
void* m_lookup_done(imv_session* s) { return make("lookup-done " + name_of(s)); }
void* m_status_start(imv_session* s) { return make("status-start " + name_of(s)); }
void* m_reset_extra(imv_session* s) { return make("reset-done " + name_of(s)); }

// Reads one feedback word per wide character, so feedback must hold at least wcslen(text)
// elements. Two characters with words 1 and 2 end the line in [1 2]; a null text prints "" and []
// without touching feedback.
void* m_preedit_draw(imv_session* s, wchar_t* text, imv_feedback* feedback) {
  std::string line = "preedit-draw " + name_of(s) + " " + quoted_wide(text) + " [";
  size_t n = text ? wcslen(text) : 0;
  for (size_t i = 0; i < n; ++i) line += (i ? " " : "") + std::to_string(feedback[i]);
  return make(line + "]");
}

void* m_status_draw(imv_session* s, wchar_t* text, imv_feedback*) {
  return make("status-draw " + name_of(s) + " " + quoted_wide(text));
}

// The labels are not an argument: they are taken from the session's lookup_choices, which the
// engine must set before this call. Candidates a and b labelled 1 and 2, with last 1, give: 2:
// 1."a" 2."b" (choices 2, last 1).
void* m_lookup_draw(imv_session* s, char** candidates, int count) {
  std::string line = "lookup-draw " + name_of(s) + " " + std::to_string(count) + ":";
  const auto* choices = static_cast<const imv_choice_record*>(s->lookup_choices);
  for (int i = 0; i < count; ++i) {
    line += " ";
    // There may be fewer choices than candidates, and a label may be null or multibyte; in those
    // cases the candidate is printed without a label. Only the first wide character of a label is
    // shown.
    if (choices && i < choices->count && choices->choices[i].label &&
        choices->choices[i].label->encoding_is_wchar)
      line += utf8_from_wide(choices->choices[i].label->string.wide_char, 1) + ".";
    line += quoted_mb(candidates[i], std::strlen(candidates[i]));
  }
  if (choices)
    line += " (choices " + std::to_string(choices->count) + ", last " +
            std::to_string(choices->last) + ")";
  return make(line);
}

void* m_lookup_process(imv_session* s, int a, int b) {
  return make("lookup-process " + name_of(s) + " " + std::to_string(a) + " " + std::to_string(b));
}

// length counts bytes, and a negative one is treated as zero. The text is printed both decoded and
// as raw hex, so a difference in encoding shows up in the transcript.
void* m_commit(imv_session* s, int length, char* text) {
  size_t n = length > 0 ? static_cast<size_t>(length) : 0;
  return make("commit " + name_of(s) + " " + quoted_mb(text, n) + " <" + hex_bytes(text, n) + ">");
}

// The keysym comes from the session record, not from an argument, so it is whatever the record
// holds when the instruction is made. A null text prints as an empty <>.
void* m_forward(imv_session* s, char* text) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(s->keysym));
  return make("forward " + name_of(s) + " keysym " + buf + " text <" +
              hex_bytes(text, text ? std::strlen(text) : 0) + ">");
}

// A null word is printed as -1.
void* m_reset(imv_session* s, int a, int* word) {
  return make("reset " + name_of(s) + " " + std::to_string(a) + " " +
              std::to_string(word ? *word : -1));
}

// Prints the instruction list points at, then answers with the oldest queued result. An empty list
// prints nothing and uses up no result; with no result queued the engine gets null. The pointer in
// list must have come from make.
imv_result* m_execute(imv_session*, void** list) {
  if (!list || !*list) return nullptr;
  // Flushed at once so that the line survives if the engine crashes afterwards.
  std::cout << static_cast<Instruction*>(*list)->text << "\n" << std::flush;
  if (g_queued_results.empty()) return nullptr;
  g_last_result = g_queued_results.front();
  g_queued_results.pop_front();
  return &g_last_result;
}

int m_translate(XKeyEvent* event, char* text, int size, KeySym* keysym) {
  return g_keyboard.translate(*event, text, size, keysym);
}

// Only runs the engine's own cleanup. The record is not freed here, because Player owns the
// storage and deletes it once the destroy entry has returned.
void m_destroy_private(imv_session* s, imv_session_destructor destructor) {
  if (destructor) destructor(s);
}

// Called back by the engine from inside its create entry. server_arg is the storage Player passed
// to that entry: null asks for a new session, anything else is an existing one to construct again.
imv_session* m_create_session(imv_interface* ifrec, void* server_arg, int number, int size,
                              imv_session_constructor constructor) {
  // Compared with sizeof rather than 264, because the record is larger on machines with wider
  // pointers. An engine built with a different layout is refused before it can write through wrong
  // offsets.
  if (size != static_cast<int>(sizeof(imv_session))) {
    std::cout << "create-session refused: record size " << size << "\n";
    return nullptr;
  }
  SessionStorage* storage = static_cast<SessionStorage*>(server_arg);
  bool fresh = storage == nullptr;
  if (fresh) {
    storage = new SessionStorage;
    // The record's pointers are set before the constructor runs, so it can already use the
    // buffers. A reused record still has them from its first creation.
    storage->record.server_if = ifrec;
    storage->record.key_text = storage->key_text;
    storage->record.key_text_size = sizeof storage->key_text;
    storage->record.status_wtext = storage->status_wtext;
    storage->record.status_feedback = storage->status_feedback;
    storage->record.status_feedback2 = storage->status_feedback2;
    storage->record.event = &storage->event;
  }
  int id = constructor(nullptr, &storage->record, number);
  // A negative id means the engine refused. Only fresh storage is deleted, since a reused one is
  // still held in Player's session map.
  if (id < 0) {
    if (fresh) delete storage;
    return nullptr;
  }
  storage->record.id = id;
  return &storage->record;
}

void* m_aux(const char* what, imv_session* s, imv_aux_object* obj) {
  std::string line = std::string(what) + " " + name_of(s) + " kind " + std::to_string(obj->kind);
  // Only a draw record with at least two text values has its bytes printed; other kinds show the
  // kind alone.
  if (obj->kind == 1 && obj->rec.text_values && obj->rec.text_count >= 2) {
    // Going through unsigned char keeps bytes above 127 positive: 200 prints as 200, not -56.
    line += " punct " + std::to_string(static_cast<unsigned char>(obj->rec.text_values[0].string.multi_byte[0]));
    line += " value2 " + std::to_string(static_cast<unsigned char>(obj->rec.text_values[1].string.multi_byte[0]));
  }
  return make(line);
}
void* m_aux_start(imv_session* s, imv_aux_object* o) { return m_aux("aux-start", s, o); }
void* m_aux_draw(imv_session* s, imv_aux_object* o) { return m_aux("aux-draw", s, o); }
void* m_aux_done(imv_session* s, imv_aux_object* o) { return m_aux("aux-done", s, o); }

// Positions the adapter never calls: reaching one is a fault in the engine.
[[noreturn]] void m_trap() {
  // abort does not flush streams, so the message must be pushed out first.
  std::cout << "trap: unexpected server method\n" << std::flush;
  std::abort();
}

// Erases the signature so that unlike functions fit in one table. The caller must cast back to the
// signature of that exact position before calling.
template <typename F>
imv_method as_method(F f) {
  return reinterpret_cast<imv_method>(f);
}

std::vector<imv_method> server_methods() {
  // Every slot starts as the trap and the known ones are then overwritten, which leaves 3, 5, 7,
  // 19 and 22 to 32 trapping.
  std::vector<imv_method> m(IMV_METHOD_COUNT, as_method(&m_trap));
  m[IMV_MAKE_PREEDIT_START] = as_method(&m_preedit_start);
  m[IMV_MAKE_PREEDIT_DRAW] = as_method(&m_preedit_draw);
  m[IMV_MAKE_PREEDIT_DONE] = as_method(&m_preedit_done);
  m[IMV_MAKE_CONV_OFF_EXTRA] = as_method(&m_conv_off_extra);
  m[IMV_MAKE_STATUS_DRAW] = as_method(&m_status_draw);
  m[IMV_MAKE_LOOKUP_START] = as_method(&m_lookup_start);
  m[IMV_MAKE_LOOKUP_DRAW] = as_method(&m_lookup_draw);
  m[IMV_MAKE_LOOKUP_PROCESS] = as_method(&m_lookup_process);
  m[IMV_MAKE_LOOKUP_DONE] = as_method(&m_lookup_done);
  m[IMV_MAKE_STATUS_START] = as_method(&m_status_start);
  m[IMV_MAKE_RESET_EXTRA] = as_method(&m_reset_extra);
  m[IMV_MAKE_COMMIT] = as_method(&m_commit);
  m[IMV_MAKE_FORWARD_KEY] = as_method(&m_forward);
  m[IMV_MAKE_RESET] = as_method(&m_reset);
  m[IMV_EXECUTE] = as_method(&m_execute);
  m[IMV_TRANSLATE_KEY] = as_method(&m_translate);
  m[IMV_DESTROY_PRIVATE] = as_method(&m_destroy_private);
  m[IMV_CREATE_SESSION] = as_method(&m_create_session);
  m[IMV_MAKE_AUX_START] = as_method(&m_aux_start);
  m[IMV_MAKE_AUX_DRAW] = as_method(&m_aux_draw);
  m[IMV_MAKE_AUX_DONE] = as_method(&m_aux_done);
  return m;
}

// --- the engine's entries ------------------------------------------------

using EntryIf = int (*)(imv_interface*);
using EntryCreate = imv_session* (*)(imv_interface*, void*, const char*);
using EntrySession = int (*)(imv_session*);
using EntrySetValue = int (*)(imv_session*, const char*, long);
using EntryGetValue = int (*)(imv_session*, const char*, int*);
using EntrySendEvent = int (*)(imv_session*, XKeyEvent*);
using EntrySetAux = int (*)(imv_session*, imv_aux_record*);

// Runs the script against the engine's entries and owns the storage of every session it keeps,
// named or not. The entry table, the interface record and the method table behind it must outlive
// it, because its destructor still calls into the engine.
class Player {
 public:
  Player(void** entries, imv_interface* ifrec) : entries_(entries), ifrec_(ifrec) {}
  // Sessions still open at the end are destroyed as the server does at exit.
  ~Player() {
    for (auto& [name, storage] : sessions_) destroy(storage);
    for (SessionStorage* storage : extra_) destroy(storage);
  }
  bool run_line(const std::string& line);

 private:
  // The cast is unchecked: T has to be the signature of the entry at that position.
  template <typename T>
  T entry(CmEntry position) const {
    return reinterpret_cast<T>(entries_[position]);
  }
  // Reports an unknown name itself, so callers only need to return false.
  SessionStorage* session(const std::string& name) {
    auto it = sessions_.find(name);
    if (it == sessions_.end()) {
      std::cout << "error: no session " << name << "\n";
      return nullptr;
    }
    return it->second;
  }
  void send_key(SessionStorage* s, const std::string& spec);
  // The engine's entry goes first because it still works on the record; the storage may be deleted
  // only afterwards.
  void destroy(SessionStorage* s) {
    entry<EntrySession>(kDestroySC)(&s->record);
    delete s;
  }
  static SessionStorage* storage_of(imv_session* record) {
    return reinterpret_cast<SessionStorage*>(record);  // record is the first member
  }

  void** entries_;
  imv_interface* ifrec_;
  std::map<std::string, SessionStorage*> sessions_;
  // Sessions from create-many. They have no name, so script lines cannot address them and they
  // last until the destructor.
  std::vector<SessionStorage*> extra_;
};

// An unknown key is reported and skipped; the rest of the line is still played.
void Player::send_key(SessionStorage* s, const std::string& spec) {
  auto stroke = g_keyboard.parse(spec);
  if (!stroke) {
    std::cout << "error: unknown key " << spec << "\n";
    return;
  }
  // Cleared first so that nothing from the previous key remains. The event lives in the session
  // storage, so a pointer to it stays valid after the entry returns.
  s->event = XKeyEvent{};
  s->event.type = KeyPress;
  s->event.keycode = stroke->keycode;
  s->event.state = stroke->state;
  entry<EntrySendEvent>(kSendEvent)(&s->record, &s->event);
  std::cout << std::flush;
}

// Returns false for a mistake in the script, which makes the exit status 1 without stopping the
// run. An engine's refusal or error code is a result to record and returns true.
bool Player::run_line(const std::string& raw) {
  // The comment is cut before the command is parsed, so a # inside echo or type text ends the line
  // too.
  std::string line = raw.substr(0, raw.find('#'));
  std::istringstream in(line);
  std::string cmd, name;
  if (!(in >> cmd)) return true;
  // Echoed and flushed before the engine is called, so after a crash the last "> " line names the
  // command that caused it.
  std::cout << "> " << line.substr(line.find_first_not_of(" \t")) << "\n" << std::flush;
  if (cmd == "echo") return true;
  if (cmd == "open") {
    int rc = entry<EntryIf>(kOpenIF)(ifrec_);
    std::cout << "open -> " << rc << "\n";
  } else if (cmd == "close") {
    int rc = entry<EntryIf>(kCloseIF)(ifrec_);
    std::cout << "close -> " << rc << "\n";
  } else if (cmd == "create" || cmd == "reuse") {
    in >> name;
    std::string arg;
    // A missing STRING reaches the engine as a null pointer, not as an empty string.
    bool has_arg = static_cast<bool>(in >> arg);
    SessionStorage* reused = nullptr;
    if (cmd == "reuse") {
      // The session must already exist. Its storage goes through the create entry and comes back
      // to m_create_session as server_arg.
      reused = session(name);
      if (!reused) return false;
      has_arg = true;
      arg = "1";
    } else if (sessions_.count(name)) {
      std::cout << "error: session " << name << " exists\n";
      return false;
    }
    imv_session* rec = entry<EntryCreate>(kCreateSC)(ifrec_, reused, has_arg ? arg.c_str() : nullptr);
    if (!rec) {
      std::cout << "create " << name << " refused\n";
      return true;
    }
    g_session_names[rec] = name;
    sessions_[name] = storage_of(rec);
    std::cout << "create " << name << " -> id " << rec->id << "\n";
  } else if (cmd == "create-many") {
    int count = 0;
    in >> count;
    int made = 0, refused = 0;
    for (int i = 0; i < count; ++i) {
      imv_session* rec = entry<EntryCreate>(kCreateSC)(ifrec_, nullptr, nullptr);
      if (rec) {
        ++made;
        extra_.push_back(storage_of(rec));
      } else {
        ++refused;
      }
    }
    std::cout << "created " << made << ", refused " << refused << "\n";
  } else if (cmd == "destroy") {
    in >> name;
    SessionStorage* s = session(name);
    if (!s) return false;
    int rc = entry<EntrySession>(kDestroySC)(&s->record);
    std::cout << "destroy -> " << rc << "\n";
    sessions_.erase(name);
    // Must come before the delete, as the record's address is the key.
    g_session_names.erase(&s->record);
    delete s;
  } else if (cmd == "set" || cmd == "get") {
    std::string value_name;
    // Stays 0 when the line gives no number, as with "get".
    long value = 0;
    in >> name >> value_name >> value;
    SessionStorage* s = session(name);
    if (!s) return false;
    if (cmd == "set") {
      int rc = entry<EntrySetValue>(kSetSCValue)(&s->record, value_name.c_str(), value);
      std::cout << "set -> " << rc << "\n";
    } else {
      // An output the engine leaves untouched shows as -1.
      int out = -1;
      int rc = entry<EntryGetValue>(kGetSCValue)(&s->record, value_name.c_str(), &out);
      std::cout << "get -> " << rc << " value " << out << "\n";
    }
  } else if (cmd == "reset" || cmd == "focus" || cmd == "unfocus") {
    in >> name;
    SessionStorage* s = session(name);
    if (!s) return false;
    CmEntry which = cmd == "reset" ? kResetSC : cmd == "focus" ? kSetSCFocus : kUnsetSCFocus;
    int rc = entry<EntrySession>(which)(&s->record);
    std::cout << cmd << " -> " << rc << "\n";
  } else if (cmd == "key" || cmd == "type") {
    in >> name;
    SessionStorage* s = session(name);
    if (!s) return false;
    if (cmd == "key") {
      std::string spec;
      while (in >> spec) send_key(s, spec);
    } else {
      std::string text;
      std::getline(in, text);
      // Drops only the blank that separates the name from the text; further blanks are typed. With
      // two blanks before ab, the keys are space, a and b.
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      for (char c : text) send_key(s, c == ' ' ? std::string("space") : std::string(1, c));
    }
  } else if (cmd == "result") {
    imv_result r{};
    std::string kind;
    in >> kind >> r.value1 >> r.value2;
    // Base 0 accepts hexadecimal, so flag bits can be written plainly: 0x10000004 is
    // IMV_RESULT_FLAG plus IMV_RESULT_ANSWER.
    r.kind = static_cast<int>(std::strtoul(kind.c_str(), nullptr, 0));
    g_queued_results.push_back(r);
  } else if (cmd == "pending") {
    in >> name;
    SessionStorage* s = session(name);
    if (!s) return false;
    // Not printed here; the line appears only if the engine later executes what it finds in
    // pending.
    s->record.pending = make("pending " + name);
  } else if (cmd == "owner") {
    int owner = 0;
    in >> name >> owner;
    SessionStorage* s = session(name);
    if (!s) return false;
    s->record.lookup_owner = owner;
  } else if (cmd == "aux") {
    std::string byte;
    in >> name >> byte;
    SessionStorage* s = session(name);
    if (!s) return false;
    // Static, so the arrays stay valid after the entry returns; the next aux line overwrites them.
    static int ids[2] = {1, 2};
    static char texts[2][8];
    static XIMText values[2];
    texts[0][0] = static_cast<char>(byte == "none" ? 0 : std::atoi(byte.c_str()));
    texts[1][0] = 0;
    // The first integer tells the cases apart: 3 for "none", 1 when a byte is given. The second is
    // 2 in both.
    ids[0] = byte == "none" ? 3 : 1;
    for (int i = 0; i < 2; ++i) {
      // Zeroing also clears encoding_is_wchar, which marks multi_byte as the string member in use.
      values[i] = XIMText{};
      values[i].length = 1;
      values[i].string.multi_byte = texts[i];
    }
    imv_aux_record rec{};
    rec.int_count = 2;
    rec.int_values = ids;
    rec.text_count = 2;
    rec.text_values = values;
    int rc = entry<EntrySetAux>(kSetAuxValues)(&s->record, &rec);
    std::cout << "aux -> " << rc << "\n";
  } else {
    std::cout << "error: unknown command " << cmd << "\n";
    return false;
  }
  std::cout << std::flush;
  return true;
}

}  // namespace

// Exported under its C name so the loaded engine can link to it. A size of 0 still yields a
// one-byte block, so null means that memory ran out. The engine must not free the block; g_heap
// does so at exit.
extern "C" __attribute__((visibility("default"))) void* _imv_new(imv_session*, size_t size) {
  void* block = std::calloc(1, size ? size : 1);
  if (block) g_heap.blocks.push_back(block);
  return block;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: imvsrv ENGINE.so [SCRIPT]\n");
    return 2;
  }
  // Set before the engine is loaded, so its start-up code already runs in the environment's
  // locale.
  if (!std::setlocale(LC_ALL, "")) {
    std::fprintf(stderr, "imvsrv: the locale named by the environment is not available\n");
    return 2;
  }
  // RTLD_NOW makes an unresolved function fail here, with a message and status 2, instead of in
  // the middle of a script.
  void* engine = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!engine) {
    std::fprintf(stderr, "imvsrv: %s\n", dlerror());
    return 2;
  }
  void** entries = static_cast<void**>(dlsym(engine, "cm_methods"));
  if (!entries) {
    std::fprintf(stderr, "imvsrv: %s has no cm_methods\n", argv[1]);
    return 2;
  }
  // The engine reaches this array through a raw pointer in ifrec, so the vector must not be
  // resized or destroyed while sessions exist.
  std::vector<imv_method> methods = server_methods();
  imv_interface ifrec{};
  ifrec.methods = methods.data();

  std::ifstream file;
  std::istream* script = &std::cin;
  if (argc == 3) {
    file.open(argv[2]);
    if (!file) {
      std::fprintf(stderr, "imvsrv: cannot open %s\n", argv[2]);
      return 2;
    }
    script = &file;
  }
  int status = 0;
  {
    // The inner scope ends the player before the final flush, so lines printed while leftover
    // sessions are destroyed still reach the transcript.
    Player player(entries, &ifrec);
    std::string line;
    while (std::getline(*script, line))
      if (!player.run_line(line)) status = 1;
  }
  std::cout << std::flush;
  std::fflush(stdout);
  // The engine stays loaded: its process-wide state lives until exit.
  return status;
}
