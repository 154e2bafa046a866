/* The result record an engine fills for the adapter, and the three calls
 * through which the adapter reaches the engine. */
#ifndef XIM_CORE_I2X_H
#define XIM_CORE_I2X_H

namespace xim {

enum { kMaxCandidates = 30, kCandidateText = 30 };

struct i2x_packet {
  int operation;  // 0 nothing, 1/6 commit, 2 forward the key, 8 status changed
  char pre_str[256];
  int caret_pos;
  char luc_str[kMaxCandidates][kCandidateText];
  int luc_num;
  char commit_str[512];
  char status_str[32];
  int error_num;
  int label_type;
};
static_assert(sizeof(i2x_packet) == 1720, "the result record is 1720 bytes");

enum Operation { kOpNone = 0, kOpCommit = 1, kOpForward = 2, kOpCommitAlt = 6, kOpStatus = 8 };

// The one process-wide result record, allocated by the first IM_trans.
extern i2x_packet* current;

// key: keysym, or the first text byte when the keysym is 0; key -1 with ch 6
// asks for the punctuation toggle.  NULL when memory is exhausted.
i2x_packet* IM_trans(int session, int key, int ch, int state);
void IM_setmode(char* status, int session, int punct);
void IM_close(int session);
// Prints a result record to standard output; a debugging aid nothing calls.
void printi2x(const i2x_packet* packet);

// The page size every engine without a fixed one uses ("sc_lookup_nchoices").
extern int Maximum_Cans;
// Largest page size: a forward step can show one candidate more than a
// page, and the adapter draws lists of at most 26.
enum { kMaxPage = 25 };

enum { kMaxSessions = 512 };
inline bool valid_session(int session) { return session >= 0 && session < kMaxSessions; }

}  // namespace xim

#endif
