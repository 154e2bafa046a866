/* The engine adapter's entry table `cm_methods`: session slots, values,
 * key routing, conversion on and off, focus and reset, as the X
 * input-method server calls them. */
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/root.h"
#include "xim/adapter/adapter.h"

namespace xim {
namespace {

constexpr const char kPropertiesPlugin[] = "/usr/ventwin/lib/locale/zh.GBK/xim/properties.so";
constexpr int kPrivateSize = 512;

// Slot table: 0 is free, 1 is taken. The index is the session id, which also selects the engine's
// own buffer for that session.
int s_id[kMaxSessions];
// Stays true until the first create_session call, and session_in_use reports no session as live
// while it is set.
bool first_create = true;
void* improp_handle = nullptr;
bool initialised = false;
int reset_word = 0;  // the static word the reset instruction points to

bool is_world_writable(const std::string& path) {
  struct stat st;
  // A failed stat counts as writable, so a folder that cannot be examined also stops the load.
  return stat(path.c_str(), &st) != 0 || (st.st_mode & S_IWOTH) != 0;
}

// The plug-in runs inside the server: it is taken only from its fixed place,
// and only when neither it nor its folder can be replaced by other users.
void* open_properties_plugin() {
  std::string path = kit::rooted(kPropertiesPlugin);
  std::string folder = path.substr(0, path.rfind('/'));
  struct stat st;
  // A missing file skips this test and goes on to dlopen, which fails; init then prints its own
  // message.
  if (stat(path.c_str(), &st) == 0 && (is_world_writable(path) || is_world_writable(folder))) {
    std::fprintf(stderr, "properties.so or its folder is writable by others; not loaded\n");
    return nullptr;
  }
  return dlopen(path.c_str(), RTLD_LAZY);
}

void init() {
  if (initialised) return;
  // Set before the attempt, so a failed load is not tried again when the interface is opened a
  // second time.
  initialised = true;
  if (!kAdapterBuild.uses_properties_plugin || improp_handle) return;
  improp_handle = open_properties_plugin();
  if (!improp_handle) {
    std::printf("can not open properties.so.\n");
    std::fflush(stdout);
  }
}

// Callback given to the server's create method. It returns the slot number, or -1 when memory or
// slots run out, and leaves the storing of that number in the record to its caller.
int create_session(void*, imv_session* s, int reuse) {
  if (first_create) {
    std::memset(s_id, 0, sizeof s_id);
    first_create = false;
  }
  if (reuse == 0 || s->private_buf == nullptr) {
    std::free(s->private_buf);
    s->private_buf = static_cast<unsigned char*>(std::calloc(1, kPrivateSize));
    s->private_size = s->private_buf ? kPrivateSize : 0;
    if (!s->private_buf) return -1;
  }
  // A record handed back for reuse keeps the slot it holds.
  if (reuse != 0 && session_in_use(s)) {
    s->punct = 0;
    s->aux_value2 = 13;
    return s->id;
  }
  // The lowest free slot wins: with 0 and 2 taken, the next session gets 1.
  for (int i = 0; i < kMaxSessions; ++i) {
    if (s_id[i] == 0) {
      s_id[i] = 1;
      s->punct = 0;
      s->aux_value2 = 13;
      return i;
    }
  }
  std::perror(" Can't open so many subwindows");
  // Pointer and size are cleared together, so a later zh_destruct_session on this record frees
  // nothing twice.
  std::free(s->private_buf);
  s->private_buf = nullptr;
  s->private_size = 0;
  return -1;
}

int zh_destruct_session(imv_session* s) {
  if (s->private_size != 0) {
    std::free(s->private_buf);
    s->private_buf = nullptr;
    s->private_size = 0;
  }
  // The id may be out of range, for instance -1 after a failed create, so it is checked before it
  // is used as an index.
  if (valid_session(s->id)) s_id[s->id] = 0;
  return 0;
}

// Keysyms the engines never see: Japanese input keys, editing and help keys,
// keypad keys without a character, F11 and above, and the modifiers.
bool translate_keysym_to_keycode(int keysym) {
  // Both ends are inclusive. 0xFF25 lies in 0xFF24..0xFF30 and is rejected. 0xFF23 falls in the
  // gap before that range because imv_cm_SendEvent uses it to switch conversion on, and 0xFFC6
  // stays below the last range so that it can reach the properties plug-in.
  struct Range {
    int low, high;
  };
  static constexpr Range kRejected[] = {
      {0xFF22, 0xFF22}, {0xFF24, 0xFF30}, {0xFF66, 0xFF6B}, {0xFF80, 0xFF80},
      {0xFF89, 0xFF89}, {0xFF91, 0xFF94}, {0xFFC8, 0xFFE6}};
  for (const Range& r : kRejected)
    if (keysym >= r.low && keysym <= r.high) return false;
  return true;
}

void make_conversion_on(imv_session* s) {
  im_draw_aux(s, create_aux_struct(s));
  char status[IMV_STATUS_CAPACITY] = {};
  // Besides returning the mode text, this empties the engine's buffer for the session and, where
  // the engine has punctuation, hands it the current setting, so composing starts from nothing.
  IM_setmode(status, s->id, s->punct);
  status[sizeof status - 1] = '\0';
  s->lookup_layout[6] = 1;
  set_status_text(s, status);
  s->conv_flags |= 1;
  make_and_execute(s, IMV_MAKE_STATUS_START);
  execute(s, server_method<imv_method_make_text>(s, IMV_MAKE_STATUS_DRAW)(
                 s, s->status_wtext, s->status_feedback));
  // The preedit starts at its first draw; this instruction is left unexecuted.
  server_method<imv_method_make>(s, IMV_MAKE_PREEDIT_START)(s);
  // A null word still goes through the server's execute method, and whatever results come back are
  // evaluated.
  execute(s, nullptr);
  s->conv_on = 1;
}

void make_conversion_off(imv_session* s) {
  // Resets the engine's buffer first; input not yet committed is dropped, not sent to the client.
  IM_close(s->id);
  make_aux(s, IMV_MAKE_AUX_DONE, 2);
  set_status_text(s, kAdapterBuild.off_label);
  make_and_execute(s, IMV_MAKE_LOOKUP_DONE);
  // Bit 4 is one of the two conditions for routing keys to the lookup list in imv_cm_SendEvent, so
  // it must go once the list is closed.
  s->draw_flags &= ~4;
  make_and_execute(s, IMV_MAKE_PREEDIT_DONE);
  make_and_execute(s, IMV_MAKE_CONV_OFF_EXTRA);
  s->conv_flags &= ~1;
  make_and_execute(s, IMV_MAKE_STATUS_START);
  execute(s, server_method<imv_method_make_text>(s, IMV_MAKE_STATUS_DRAW)(
                 s, s->status_wtext, s->status_feedback));
  s->conv_on = 0;
}

void call_properties_plugin() {
  if (!kAdapterBuild.uses_properties_plugin || !improp_handle) return;
  // Looked up again on each call; a plug-in without this symbol is passed over silently.
  auto load_props = reinterpret_cast<int (*)(int)>(dlsym(improp_handle, "load_props"));
  if (load_props && load_props(0) == -1) std::printf(" dlsym open error\n ");
  std::fflush(stdout);
}

int imv_cm_OpenIF(imv_interface*) {
  init();
  return 1;
}

int imv_cm_CloseIF(imv_interface*) { return 1; }
int imv_cm_GetIFValue(imv_interface*, ...) { return 1; }
int imv_cm_SetIFValue(imv_interface*, ...) { return 0; }

imv_session* imv_cm_CreateSC(imv_interface* ifrec, void* server_arg, const char* number) {
  if (!ifrec || !ifrec->methods) return nullptr;
  // The server allocates the record from the size given here and calls create_session back for the
  // private part. A missing number counts as 0.
  auto create = reinterpret_cast<imv_method_create_session>(ifrec->methods[IMV_CREATE_SESSION]);
  return create(ifrec, server_arg, number ? std::atoi(number) : 0,
                static_cast<int>(sizeof(imv_session)), create_session);
}

int imv_cm_DestroySC(imv_session* s) {
  if (!s) return 0;
  // The engine is closed while the slot is still held, because zh_destruct_session gives the slot
  // up for the next session.
  if (session_in_use(s)) IM_close(s->id);
  server_method<imv_method_destroy_private>(s, IMV_DESTROY_PRIVATE)(s, zh_destruct_session);
  return 1;
}

// Returns 1 even for an unknown name or a session not in use. The page size set here is
// process-wide, so it changes the lists of all sessions: 40 becomes 25 and 0 becomes 1.
int imv_cm_SetSCValue(imv_session* s, const char* name, long value) {
  if (!session_in_use(s) || !name) return 1;
  if (std::strcmp(name, "sc_henkan_mode") == 0 || std::strcmp(name, "XNExtXimp_Conversion") == 0) {
    if (value == 1) {
      // Set ahead of the call because make_conversion_on draws the aux area before it sets this
      // bit itself.
      s->conv_flags |= 1;
      make_conversion_on(s);
    } else if (s->conv_flags & 1) {
      make_conversion_off(s);
    }
  } else if (std::strcmp(name, "sc_status") == 0) {
    // Compares the old flags with the new value, so it has to run before the next line overwrites
    // them. Going from 0 to 1 draws; setting 1 over 1 only stores.
    if (!(s->conv_flags & 1) && (value & 1)) make_conversion_on(s);
    s->conv_flags = static_cast<int>(value);
  } else if (std::strcmp(name, "sc_lookup_nchoices") == 0) {
    // A page never holds more than the candidate blocks and the list can show.
    Maximum_Cans = value < 1 ? 1 : value > kMaxPage ? kMaxPage : static_cast<int>(value);
  }
  return 1;
}

int imv_cm_GetSCValue(imv_session* s, const char* name, int* out) {
  if (!session_in_use(s) || !name || std::strcmp(name, "sc_status") != 0) return 0;
  make_and_execute(s, IMV_MAKE_STATUS_START);
  if (out) *out = s->conv_flags;
  return 1;
}

int imv_cm_ResetSC(imv_session* s) {
  if (!session_in_use(s)) return 0;
  // The reset instruction is built first but executed last, after the pending instruction or the
  // closing of preedit and lookup.
  void* reset = server_method<imv_method_make_reset>(s, IMV_MAKE_RESET)(s, 0, &reset_word);
  if (s->pending) {
    void* pending = s->pending;
    // Detached before it is executed, so code reached from execute no longer finds it in the
    // session.
    s->pending = nullptr;
    execute(s, pending);
  } else {
    make_and_execute(s, IMV_MAKE_PREEDIT_DONE);
    make_and_execute(s, IMV_MAKE_LOOKUP_DONE);
    make_and_execute(s, IMV_MAKE_RESET_EXTRA);
  }
  execute(s, reset);
  return 0;
}

int imv_cm_SetSCFocus(imv_session* s) {
  if (!session_in_use(s)) return 0;
  make_and_execute(s, IMV_MAKE_STATUS_START);
  if (s->conv_flags & 1)
    im_draw_aux(s, create_aux_struct(s));
  else
    make_aux(s, IMV_MAKE_AUX_START, 0);
  return 1;
}

int imv_cm_UnsetSCFocus(imv_session* s) {
  if (!session_in_use(s)) return 0;
  make_and_execute(s, IMV_MAKE_STATUS_START);
  return 1;
}

// Returns 1 for each key press of a live session, including keys handed back: those go out through
// im_bounce_key, not through the return value.
int imv_cm_SendEvent(imv_session* s, XKeyEvent* event) {
  if (!session_in_use(s) || !event || event->type != KeyPress) return 0;
  // im_bounce_key receives only the session, so the event has to be stored there before a key can
  // be handed back.
  s->event = event;
  // Emptied so that a key producing no text yields ch 0 instead of the previous key's character.
  if (s->key_text && s->key_text_size > 0) s->key_text[0] = '\0';
  s->keysym = 0;
  // The translation gets a writable event; the saved modifiers are put back afterwards for the
  // tests below and for forwarding.
  unsigned int state = event->state;
  KeySym keysym = 0;
  server_method<imv_method_translate>(s, IMV_TRANSLATE_KEY)(event, s->key_text, s->key_text_size,
                                                             &keysym);
  event->state = state;
  s->keysym = static_cast<int>(keysym);
  int ch = (s->key_text && s->key_text_size > 0) ? static_cast<unsigned char>(s->key_text[0]) : 0;

  bool conversion_on = (s->conv_flags & 1) != 0;
  if ((state & ControlMask) && s->keysym == 0x20 && conversion_on) {
    make_conversion_off(s);
    return 1;
  }
  // While conversion is off the engine sees no key: 0xFF23 switches it on, and the others go back
  // to the client.
  if (!conversion_on) {
    if (s->keysym == 0xFF23)
      make_conversion_on(s);
    else
      im_bounce_key(s);
    return 1;
  }
  if (s->lookup_owner == 2 && (s->draw_flags & 4)) {
    execute(s, server_method<imv_method_make_lookup_process>(s, IMV_MAKE_LOOKUP_PROCESS)(s, 1, 1));
    return 1;
  }
  s->key_scratch = 0;
  if (!translate_keysym_to_keycode(s->keysym)) {
    im_bounce_key(s);
    return 1;
  }
  // A key with text but no keysym is passed on by its first text byte.
  int key = s->keysym != 0 ? s->keysym : ch;
  // An exact comparison: Alt together with Shift or a lock modifier does not match and continues
  // to the engine.
  if (state == Mod1Mask) {
    im_send_aux_event(s, ch);
    return 1;
  }
  if (key == 0xFFC6) {
    call_properties_plugin();
    return 1;
  }
  // The packet is the engine's single shared record, so it is used up here before another key is
  // translated. Null means that memory ran out, and the key is then swallowed.
  i2x_packet* packet = IM_trans(s->id, key, ch, static_cast<int>(state));
  if (!packet) return 1;
  if (packet->operation == kOpForward)
    im_bounce_key(s);
  else
    eval_im_to_xvnl_packet(s, packet);
  return 1;
}

int imv_cm_FilterEvent(...) { return 0; }

}  // namespace

// The guard in front of the engine calls. The range check has to come before s_id is indexed.
bool session_in_use(const imv_session* s) {
  return s && s->server_if && valid_session(s->id) && s_id[s->id] == 1 && !first_create;
}

// The server method takes the address of the instruction word, hence the local copy. Results are
// evaluated at once, and a null result means there is nothing to do.
void execute(imv_session* s, void* instruction) {
  void* word = instruction;
  imv_result* result = server_method<imv_method_execute>(s, IMV_EXECUTE)(s, &word);
  if (result) eval_results(s, result);
}

void make_and_execute(imv_session* s, int position) {
  execute(s, server_method<imv_method_make>(s, position)(s));
}

}  // namespace xim

// The one symbol each engine library exports.
extern "C" __attribute__((visibility("default"))) const imv_cm_entry cm_methods[IMV_CM_METHOD_COUNT] = {
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_OpenIF),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_CloseIF),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_GetIFValue),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_SetIFValue),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_CreateSC),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_DestroySC),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_SetSCValue),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_GetSCValue),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_ResetSC),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_SetSCFocus),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_UnsetSCFocus),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_SendEvent),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_FilterEvent),
    reinterpret_cast<imv_cm_entry>(&xim::imv_cm_SetAuxValues),
};
