/* Cursor moves on a candidate list: pages, items and lines, under the
 * list's layout and wrap mode. */
#include "cs/morvane/cursor.h"

#include <algorithm>

namespace morvane {
namespace {

// The flag word packs four-bit fields: the layout sits in bits 4 to 7 and the wrap mode in bits 16
// to 19. Flags of 0x20030 give layout 3 and wrap mode 2.
int layoutOf(const cs_selinfo& s) { return (s.flags >> 4) & 0xF; }
int wrapOf(const cs_selinfo& s) { return (s.flags >> 16) & 0xF; }

// The value is not masked, so it must fit in four bits or it spills into the neighbouring field.
void setLayout(cs_selinfo* s, int v) { s->flags = (s->flags & ~0xF0) | (v << 4); }
void setWrap(cs_selinfo* s, int v) { s->flags = (s->flags & ~0xF0000) | (v << 16); }

// A page size of zero or less counts as a single page, which also keeps previousPage from dividing
// by zero.
bool allOnOnePage(const cs_selinfo& s) { return s.per_page <= 0 || s.total <= s.per_page; }

bool nextPage(cs_selinfo* s) {
  if (allOnOnePage(*s)) return false;
  // The cursor goes to the first item of the new page.
  s->first_shown += s->per_page;
  s->last_shown = s->first_shown + s->per_page - 1;
  // With 25 items in pages of 10, a page starting at 21 moves to 31, past the total, and wraps to
  // 1..10. One starting at 11 becomes 21..30, which is cut to 25 below.
  if (s->first_shown > s->total) {
    s->first_shown = 1;
    s->last_shown = s->per_page;
  }
  s->current = s->first_shown;
  s->last_shown = std::min(s->last_shown, s->total);
  return true;
}

bool previousPage(cs_selinfo* s) {
  if (allOnOnePage(*s)) return false;
  int oldFirst = s->first_shown;
  s->first_shown -= s->per_page;
  s->current = s->first_shown;
  s->last_shown = oldFirst - 1;
  // Going back from the first page leaves last_shown at 0. With 25 items by 10 the page count
  // rounds up to 3, so the list wraps to 21..25.
  if (s->last_shown <= 0) {
    int pages = (s->total + s->per_page - 1) / s->per_page;
    s->first_shown = s->per_page * (pages - 1) + 1;
    s->current = s->first_shown;
    s->last_shown = std::min(s->first_shown + s->per_page - 1, s->total);
  }
  return true;
}

// Moves forward by `step` items (1 or a line); past the page by wrap mode.
bool forward(cs_selinfo* s, int step, bool line) {
  int target = s->current + step;
  if (target <= s->last_shown) {
    s->current = target;
    return true;
  }
  int wrap = wrapOf(*s);
  // Mode 2 runs on to the next page and stops at the end of the list. Mode 3 circles within the
  // page, for item moves only. In other modes the move fails at the page edge.
  if (wrap == 2) {
    if (target > s->total) return false;
    s->first_shown += s->per_page;
    s->last_shown = std::min(s->first_shown + s->per_page - 1, s->total);
    s->current = target;
    return true;
  }
  if (wrap == 3 && !line) {
    s->current = s->first_shown;
    return true;
  }
  return false;
}

bool backward(cs_selinfo* s, int step, bool line) {
  int target = s->current - step;
  if (target >= s->first_shown) {
    s->current = target;
    return true;
  }
  int wrap = wrapOf(*s);
  if (wrap == 2) {
    if (target <= 0) return false;
    int oldFirst = s->first_shown;
    s->first_shown -= s->per_page;
    s->last_shown = std::min(oldFirst - 1, s->total);
    s->current = line ? target : s->last_shown;
    return true;
  }
  if (wrap == 3 && !line) {
    s->current = s->last_shown;
    return true;
  }
  return false;
}

}  // namespace

bool isCursorFunction(int code) {
  return code == kNextPage || code == kPreviousPage || (code >= kFirstOfPage && code <= kItemDown);
}

bool moveCursor(cs_selinfo* s, int code) {
  // Unset layout and wrap fields get defaults here, and these stay in the caller's flags even when
  // the cursor does not move.
  if (layoutOf(*s) == 0 || layoutOf(*s) == 1) setLayout(s, 2);
  if (wrapOf(*s) == 0) setWrap(s, 1);
  const cs_selinfo before = *s;
  bool swap = layoutOf(*s) == 3;  // item and line moves exchanged
  // A per_line of zero would make a line move stand still, so it counts as one.
  int line = std::max(s->per_line, 1);
  bool moved = false;
  switch (code) {
    case kNextPage: moved = nextPage(s); break;
    case kPreviousPage: moved = previousPage(s); break;
    case kFirstOfPage:
      moved = s->current != s->first_shown;
      s->current = s->first_shown;
      break;
    case kLastOfPage:
      moved = s->current != s->last_shown;
      s->current = s->last_shown;
      break;
    case kItemForward: moved = swap ? forward(s, line, true) : forward(s, 1, false); break;
    case kItemBackward: moved = swap ? backward(s, line, true) : backward(s, 1, false); break;
    case kItemUp: moved = swap ? backward(s, 1, false) : backward(s, line, true); break;
    case kItemDown: moved = swap ? forward(s, 1, false) : forward(s, line, true); break;
    default: break;
  }
  if (!moved) s->current = before.current;
  return moved;
}

}  // namespace morvane
