/* Internal interface of the engine adapter: the server calls it makes, the
 * drawing of result records and the auxiliary window, shared by the entry
 * points and the drawing code. */
#ifndef XIM_ADAPTER_ADAPTER_H
#define XIM_ADAPTER_ADAPTER_H

#include "platform/xim/imv_server.h"
#include "xim/core/i2x.h"

namespace xim {

// What differs between the adapter builds of the engine libraries.
struct AdapterBuild {
  const char* off_label;        // status text while conversion is off
  bool uses_properties_plugin;  // "properties.so" at open, F9 calls it
};
extern const AdapterBuild kAdapterBuild;

template <typename F>
F server_method(imv_session* s, int position) {
  return reinterpret_cast<F>(s->server_if->methods[position]);
}

// Executes one instruction list and evaluates what the server answers.
void execute(imv_session* s, void* instruction);
// Makes and executes a one-argument instruction (preedit done, lookup start...).
void make_and_execute(imv_session* s, int position);

void eval_results(imv_session* s, imv_result* result);
void eval_im_to_xvnl_packet(imv_session* s, const i2x_packet* packet);
void im_set_mode(imv_session* s, const char* status_text);
void im_bounce_key(imv_session* s);
// Fills the session's wide status text, its lengths and second feedback array.
void set_status_text(imv_session* s, const char* text);

imv_aux_record* create_aux_struct(imv_session* s);
void im_draw_aux(imv_session* s, const imv_aux_record* rec);
void im_send_aux_event(imv_session* s, int ch);
void make_aux(imv_session* s, int position, int kind);

// The server reports a change made in the auxiliary window.
int imv_cm_SetAuxValues(imv_session* s, imv_aux_record* rec);

// True when the record carries an engine session number handed out here.
bool session_in_use(const imv_session* s);

}  // namespace xim

#endif
