// Faked terminal input (TIOCSTI) that a module turns into several bytes: the
// user's ioctl carries the first byte under its own id, each further byte
// travels in an ioctl of its own whose acknowledgement the module swallows,
// so the user sees exactly one acknowledgement.
#ifndef STRMOD_TIOCSTI_H
#define STRMOD_TIOCSTI_H

#include "strmod/ktx_subr.h"

namespace ktx {

// Ids of the extra TIOCSTI ioctls a module sent and whose acks it swallows.
struct ExtraIds {
  static constexpr int kMax = 8;
  uint_t ids[kMax] = {};
  int count = 0;

  bool add(uint_t id);
  // True (and forgets the id) when id is one of ours.
  bool take(uint_t id);
};

// Sends bytes[0..n) down as TIOCSTI ioctls in place of the user's ioctl mp
// (freed). False, with mp untouched and nothing sent, when a block cannot
// be allocated or too many acks are still due.
bool send_tiocsti_bytes(queue_t* wq, mblk_t* mp, const unsigned char* bytes, int n, ExtraIds& extra);

// The one data byte of a TIOCSTI ioctl, or -1 when it carries none.
int tiocsti_byte(mblk_t* mp);

}  // namespace ktx

#endif
