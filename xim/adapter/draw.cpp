/* Drawing an engine's result record through the server: status, preedit
 * with its feedback, commit, the labelled candidate list, the evaluation of
 * the server's answers, and the auxiliary window that shows and toggles the
 * punctuation mode. */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xim/adapter/adapter.h"

namespace xim {
namespace {

// Bounds every static lookup array below. eval_im_to_xvnl_packet checks luc_num against it before
// im_draw_luc indexes them.
constexpr int kLookupMax = 26;
constexpr int kCandidateBlock = 24;
constexpr int kPreeditMax = 256;

// These buffers are shared by all sessions and overwritten by each draw. A block is allocated when
// its position is first used and then kept.
char* candidate_blocks[kLookupMax];
XIMText label_records[kLookupMax];
wchar_t label_strings[kLookupMax][2];
imv_choice choice_array[kLookupMax];
imv_choice_record choice_record;

// Indexed by label type. Type 0 has no set, and im_draw_luc treats it like any other type outside
// 1 to 3: no labels.
const char* const kLabelSets[] = {nullptr, "1234567890", "abcdefghijklmnopqrstuvwxyz",
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

imv_aux_object aux_obj;
// The two values the auxiliary window shows, as the texts of its entries.
char aux_punct_text[8];
char aux_value2_text[8];
int aux_int_values[2] = {1, 2};
XIMText aux_text_values[2];
imv_aux_record aux_record;

// Draws what the session already holds, so set_status_text has to run first.
void draw_status(imv_session* s) {
  make_and_execute(s, IMV_MAKE_STATUS_START);
  execute(s, server_method<imv_method_make_text>(s, IMV_MAKE_STATUS_DRAW)(
                 s, s->status_wtext, s->status_feedback));
}

// Bit 1 of draw_flags records that the preedit was started, so the start instruction goes out once
// and later calls only redraw.
void im_draw_preedit(imv_session* s, const char* text, int caret_pos) {
  if (!(s->draw_flags & 1)) {
    s->draw_flags |= 1;
    make_and_execute(s, IMV_MAKE_PREEDIT_START);
  }
  size_t bytes = strnlen(text, kPreeditMax - 1);
  // Sized by bytes rather than characters. A character takes at least one byte, so the loop cannot
  // run past the array.
  auto* feedback = static_cast<imv_feedback*>(_imv_new(s, (bytes + 1) * sizeof(imv_feedback)));
  if (!feedback) return;
  if (caret_pos < 0) caret_pos = 0;
  wchar_t wide[kPreeditMax] = {};
  size_t n = 0;
  size_t offset = 0;
  // Puts mbtowc back into its initial shift state, so a text that ended badly earlier cannot
  // affect this one.
  mbtowc(nullptr, nullptr, 0);
  // Walk the text character by character; an invalid byte ends the preedit.
  while (offset < bytes && n < kPreeditMax - 1) {
    int len = mbtowc(&wide[n], text + offset, bytes - offset < 4 ? bytes - offset : 4);
    if (len <= 0) break;
    // The caret is a byte offset, not a character index. With two 2-byte characters and a caret of
    // 2, the first (offset 0) is reversed and the second (offset 2) is underlined.
    feedback[n] = static_cast<int>(offset) < caret_pos ? 1 : 2;  // reverse, else underline
    ++n;
    offset += static_cast<size_t>(len);
  }
  wide[n] = 0;
  execute(s, server_method<imv_method_make_text>(s, IMV_MAKE_PREEDIT_DRAW)(s, wide, feedback));
}

void im_commit(imv_session* s, const char* text) {
  char copy[512];
  // At most 511 bytes are committed, and the length handed to the server counts bytes, not
  // characters.
  size_t n = strnlen(text, sizeof copy - 1);
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  execute(s, server_method<imv_method_make_commit>(s, IMV_MAKE_COMMIT)(s, static_cast<int>(n), copy));
}

// The record points into static storage, so the label outlives this call. The slot's previous
// feedback is freed first, which keeps a single allocation per slot however often lists are drawn.
void set_label(int i, wchar_t label) {
  static imv_feedback* label_feedback[kLookupMax];
  std::free(label_feedback[i]);
  label_feedback[i] = static_cast<imv_feedback*>(std::calloc(1, sizeof(imv_feedback)));
  label_strings[i][0] = label;
  label_strings[i][1] = 0;
  label_records[i].length = 1;
  label_records[i].feedback = label_feedback[i];
  label_records[i].encoding_is_wchar = True;
  label_records[i].string.wide_char = label_strings[i];
}

// Copies the candidates into the shared blocks, attaches labels if the type asks for them, opens
// the lookup window when needed and draws. The caller must keep count within 1 to kLookupMax.
void im_draw_luc(imv_session* s, const char (*candidates)[kCandidateText], int count, int label_type) {
  for (int i = 0; i < count; ++i) {
    if (!candidate_blocks[i]) {
      candidate_blocks[i] = static_cast<char*>(std::malloc(kCandidateBlock));
      if (!candidate_blocks[i]) {
        std::printf("Not enough memory in draw_luc!\n");
        return;  // nothing is drawn from a partial list
      }
    }
    // Leaves room for the NUL, so a candidate shows at most 23 bytes.
    size_t n = strnlen(candidates[i], kCandidateBlock - 1);
    std::memcpy(candidate_blocks[i], candidates[i], n);
    candidate_blocks[i][n] = '\0';
  }
  bool labelled = label_type >= 1 && label_type <= 3;
  if (labelled) {
    const char* set = kLabelSets[label_type];
    // Positions beyond the set get a blank label: with the digits, the eleventh candidate has a
    // space.
    size_t set_len = std::strlen(set);
    for (int i = 0; i < count; ++i)
      set_label(i, static_cast<size_t>(i) < set_len ? static_cast<wchar_t>(set[i]) : L' ');
    for (int i = 0; i < count; ++i) choice_array[i] = imv_choice{&label_records[i], nullptr};
    choice_record = imv_choice_record{choice_array, count, 50, 0, count - 1, 0};
    // These layout values serve this draw only; the saved layout is copied back after the
    // instruction has run.
    s->lookup_layout[0] = 7;
    s->lookup_layout[1] = 1;
    s->lookup_layout[2] = 7;
    s->lookup_layout[4] = 0;
  }
  // A nonzero owner also keeps eval_results from taking over an owner from the server's answer.
  s->lookup_owner = 1;
  if (!(s->draw_flags & 4)) {
    make_and_execute(s, IMV_MAKE_LOOKUP_START);
    s->draw_flags |= 4;
  }
  // Set afresh on each draw, so an unlabelled list does not inherit the choices of an earlier
  // labelled one.
  s->lookup_choices = labelled ? &choice_record : nullptr;
  execute(s, server_method<imv_method_make_lookup_draw>(s, IMV_MAKE_LOOKUP_DRAW)(s, candidate_blocks,
                                                                                  count));
  std::memcpy(s->lookup_layout, s->lookup_layout_saved, sizeof s->lookup_layout);
}

}  // namespace

void set_status_text(imv_session* s, const char* text) {
  size_t bytes = strnlen(text, IMV_STATUS_CAPACITY);
  size_t n = 0;
  if (s->status_wtext) {
    n = mbstowcs(s->status_wtext, text, bytes);
    if (n == static_cast<size_t>(-1)) n = 0;  // a text the locale cannot read shows empty
    // mbstowcs adds no terminator when it stops at its limit. For "abc" the limit is 3 and n is 3,
    // so the zero has to be written at index 3 here.
    s->status_wtext[n < bytes ? n : bytes] = 0;
  }
  s->status_len = static_cast<int>(bytes);
  s->status_bytes = static_cast<int>(bytes);
  s->status_wlen = static_cast<int>(n);
  // The second array repeats the first with bit 0x80 set, only for the characters converted.
  if (s->status_feedback && s->status_feedback2)
    for (size_t i = 0; i < n; ++i) s->status_feedback2[i] = s->status_feedback[i] | 0x80;
}

void im_set_mode(imv_session* s, const char* status_text) {
  set_status_text(s, status_text);
  draw_status(s);
}

void im_bounce_key(imv_session* s) {
  execute(s, server_method<imv_method_make_forward>(s, IMV_MAKE_FORWARD_KEY)(s, s->key_text));
}

void eval_results(imv_session* s, imv_result* r) {
  if (!(r->kind & IMV_RESULT_FLAG)) return;
  // Clearing the flag marks the record as handled, so a second evaluation returns at once, and
  // lets kind be compared with the plain result codes.
  r->kind &= ~IMV_RESULT_FLAG;
  if (r->kind == IMV_RESULT_ANSWER) {
    s->answer = r->value1;
  } else if (r->kind == IMV_RESULT_LOOKUP_OWNER && s->lookup_owner == 0) {
    s->lookup_owner = r->value2;
    std::memcpy(s->lookup_layout, s->lookup_layout_saved, sizeof s->lookup_layout);
  }
}

// Applies one engine packet in a fixed order: status, preedit, commit, candidates. The preedit is
// redrawn for every operation. A candidate count of 0 or above 26 closes the list, but only if bit
// 4 says it is open.
void eval_im_to_xvnl_packet(imv_session* s, const i2x_packet* p) {
  if (p->operation == kOpStatus) im_set_mode(s, p->status_str);
  im_draw_preedit(s, p->pre_str, p->caret_pos);
  if (p->operation == kOpCommit || p->operation == kOpCommitAlt) im_commit(s, p->commit_str);
  if (p->luc_num >= 1 && p->luc_num <= kLookupMax) {
    im_draw_luc(s, p->luc_str, p->luc_num, p->label_type);
  } else if (s->draw_flags & 4) {
    make_and_execute(s, IMV_MAKE_LOOKUP_DONE);
    s->draw_flags &= ~4;
  }
}

// Returns a static record that the next call overwrites, whichever session makes it. The mode
// values are stored as raw bytes, not as digits.
imv_aux_record* create_aux_struct(imv_session* s) {
  aux_punct_text[0] = static_cast<char>(s->punct);
  aux_value2_text[0] = static_cast<char>(s->aux_value2);
  const char* texts[2] = {aux_punct_text, aux_value2_text};
  for (int i = 0; i < 2; ++i) {
    aux_text_values[i] = XIMText{};
    aux_text_values[i].length = 5;
    aux_text_values[i].encoding_is_wchar = False;
    aux_text_values[i].string.multi_byte = const_cast<char*>(texts[i]);
  }
  aux_record = imv_aux_record{};
  aux_record.int_count = 2;
  aux_record.int_values = aux_int_values;
  aux_record.text_count = 2;
  aux_record.text_values = aux_text_values;
  return &aux_record;
}

void make_aux(imv_session* s, int position, int kind) {
  aux_obj.kind = kind;
  execute(s, server_method<imv_method_make_aux>(s, position)(s, &aux_obj));
}

void im_draw_aux(imv_session* s, const imv_aux_record* rec) {
  aux_obj.kind = 1;
  // Copies the record but not the texts it points to, so those must stay valid until the
  // instruction has run.
  aux_obj.rec = *rec;
  execute(s, server_method<imv_method_make_aux>(s, IMV_MAKE_AUX_DRAW)(s, &aux_obj));
}

// The punctuation mode flips only when the engine has taken the toggle, so
// the window and the engine always show the same mode.
static bool toggle_engine_punctuation(imv_session* s) {
  i2x_packet* packet = IM_trans(s->id, -1, 6, 0);
  if (!packet) return false;
  // The answer is drawn even if the toggle was refused; only a status operation counts as success.
  eval_im_to_xvnl_packet(s, packet);
  return packet->operation == kOpStatus;
}

// Only "1" toggles the mode; other keys are sent back through im_bounce_key. The window is redrawn
// either way.
void im_send_aux_event(imv_session* s, int ch) {
  if (ch == '1') {
    if (toggle_engine_punctuation(s)) s->punct = !s->punct;
  } else {
    im_bounce_key(s);
  }
  im_draw_aux(s, create_aux_struct(s));
}

int imv_cm_SetAuxValues(imv_session* s, imv_aux_record* rec) {
  if (!session_in_use(s) || !rec) return 0;
  // The smaller count keeps the loop inside both arrays.
  int entries = rec->int_count < rec->text_count ? rec->int_count : rec->text_count;
  // 255 stands for "no value reported" and leaves the mode alone. If several entries carry the
  // number 1, the last one with a text wins.
  int v = 255;
  for (int i = 0; i < entries && rec->int_values && rec->text_values; ++i)
    if (rec->int_values[i] == 1 && rec->text_values[i].string.multi_byte)
      v = static_cast<unsigned char>(rec->text_values[i].string.multi_byte[0]);
  if (v != 255 && toggle_engine_punctuation(s)) {
    if (entries >= 2 && rec->text_values[1].string.multi_byte)
      rec->text_values[1].string.multi_byte[0] = static_cast<char>(v == 0);
    // The new mode is the inverse of the reported byte: 0 gives 1, and other values give 0.
    s->punct = v == 0;
  }
  // Draws the server's own record back, not one made by create_aux_struct.
  im_draw_aux(s, rec);
  return 1;
}

}  // namespace xim
