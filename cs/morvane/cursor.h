/* Cursor moves on a candidate list's selection state. */
#ifndef CS_MORVANE_CURSOR_H
#define CS_MORVANE_CURSOR_H

#include "cs/records.h"

namespace morvane {

// Function codes of the local selection functions.
enum : int {
  kNextPage = 0x1310,
  kPreviousPage = 0x1311,
  kSelectionMoved = 0x1320,
  kFirstOfPage = 0x1330,
  kLastOfPage = 0x1331,
  kItemForward = 0x1332,
  kItemBackward = 0x1333,
  kItemUp = 0x1334,
  kItemDown = 0x1335,
  kSelectCurrent = 0x1340,
  kCancel = 0x1341,
  kStartSwitch = 0x1400,
};

bool isCursorFunction(int code);
// Moves the cursor; true when it moved.
bool moveCursor(cs_selinfo* sel, int code);

inline int labelKind(int flags) { return (flags >> 8) & 0xF; }
inline bool serverSelects(int flags) { return (flags & 0x3000000) != 0; }

}  // namespace morvane

#endif
