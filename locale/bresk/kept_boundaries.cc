// The boundaries a thread last found in the texts it walks (see
// wordbreak.h), a window of them a text. Each window starts at a place
// every scan passes (the text's first byte, the end of a unit of class-0
// bytes, or a certified boundary) and keeps the boundaries found from there
// with a copy of the bytes their decisions read, from the first byte the
// start's own proof reads. A kept boundary holds for a later scan of the
// same text while those bytes up to it are the same and the dictionary is
// the same mapping; the copy is compared up to the boundary used, so an
// edit only drops the boundaries whose decisions read it. A window that
// grows long moves its start forward, so that the bytes compared stay few
// however long the text is.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "locale/bresk/dict.h"
#include "locale/bresk/wordbreak.h"

namespace kit::bresk {
namespace {

using Byte = unsigned char;

constexpr size_t kWindows = 32;     // windows a thread keeps, for as many texts or places
constexpr size_t kPerText = 4;      // of them for one text
constexpr size_t kUnitSpan = 256;   // a start further behind moves to the last unit end
constexpr size_t kSpan = 4096;      // ... or, past this, to a certified boundary
constexpr size_t kBack = 1024;      // that far behind the position
constexpr size_t kRetry = 1024;     // after a cut that proved nothing, the next one this far on,
constexpr size_t kMaxRetry = 1 << 20;  // twice as far after each further one
constexpr size_t kReach = 4096;     // a window scans on this far past its last boundary
constexpr size_t kFresh = 2048;     // a new window starts at most about this far behind
constexpr int kFreshCuts = 4;       // certifications tried for a new window

struct Kept {
  size_t at, read_to;  // offsets in the text
  bool ends_unit;
};

// Where a window starts: a boundary and the bytes [dep, read_to] its proof reads.
struct Start {
  size_t at, dep, read_to;
};

struct Window {
  const Byte *text = nullptr, *last = nullptr;
  unsigned generation = 0;
  size_t dep = 0;            // bytes holds the text from this offset
  std::vector<Byte> bytes;
  std::vector<Kept> stops;   // stops[0] is the start; at and read_to ascending
  size_t last_unit = 0;      // the last stop after the start that ends a unit, 0 for none
  size_t certify_after = 0;  // no cut is tried before this offset
  size_t retry = kRetry;
  unsigned long used = 0;
};

struct Pool {
  std::array<Window, kWindows> windows;
  Window *recent = nullptr;
  std::vector<Stop> found;
  unsigned long clock = 0;
};

Pool &this_thread_pool() {
  thread_local Pool pool;
  return pool;
}

bool same_text(const Window &w, const Byte *text, const Byte *last, unsigned generation) {
  return w.text == text && w.last == last && w.generation == generation && !w.stops.empty();
}

bool reaches(const Window &w, size_t at) { return w.stops.front().at <= at && at <= w.stops.back().at + kReach; }

// The window of this text that starts nearest before at and reaches it;
// the one used last first, as a caller walking one text keeps asking it.
Window *find(Pool &pool, const Byte *text, const Byte *last, size_t at) {
  const unsigned generation = Dictionary::generation();
  if (pool.recent != nullptr && same_text(*pool.recent, text, last, generation) && reaches(*pool.recent, at) &&
      at <= pool.recent->stops.back().at)
    return pool.recent;
  Window *best = nullptr;
  for (Window &w : pool.windows)
    if (same_text(w, text, last, generation) && reaches(w, at) &&
        (best == nullptr || w.stops.front().at > best->stops.front().at))
      best = &w;
  return best;
}

// A place every scan passes, not far behind at.
Start start_near(const Byte *text, const Byte *last, size_t at) {
  if (at <= kFresh) return {0, 0, 0};
  // The earliest unit end within kUnitSpan, or else the last one within kFresh.
  size_t unit = 0;
  for (size_t q = at; q > 0 && at - q <= kFresh; --q) {
    if (!ends_unit(text, last, text + q)) continue;
    unit = q;
    if (at - q >= kUnitSpan) break;
  }
  if (unit > 0) return {unit, unit - 1, unit};
  for (int i = 1; i <= kFreshCuts && i * kFresh < at; ++i) {
    const size_t cut = at - i * kFresh;
    Certified c{};
    if (certify(text, last, text + cut, &c) && c.at <= text + at)
      return {static_cast<size_t>(c.at - text), cut, static_cast<size_t>(c.read_to - text)};
  }
  const Byte *r = resume_point(text, last, text + at);
  const size_t q = static_cast<size_t>(r - text);
  return q == 0 ? Start{0, 0, 0} : Start{q, q - 1, q};
}

void copy_to(Window &w, size_t read_to) {
  const size_t have = w.dep + w.bytes.size();
  if (read_to + 1 > have) w.bytes.insert(w.bytes.end(), w.text + have, w.text + read_to + 1);
}

// A new window, in place of the one used longest ago (of this text's, when
// it has kPerText already, so that walks of one text that start over and
// over do not push out the others).
Window &fresh(Pool &pool, const Byte *text, const Byte *last, size_t at) {
  const unsigned generation = Dictionary::generation();
  size_t of_this_text = 0;
  for (const Window &w : pool.windows) of_this_text += same_text(w, text, last, generation);
  Window &w = *std::min_element(pool.windows.begin(), pool.windows.end(), [&](const Window &a, const Window &b) {
    if (of_this_text >= kPerText && same_text(a, text, last, generation) != same_text(b, text, last, generation))
      return same_text(a, text, last, generation);
    return a.used < b.used;
  });
  const Start s = start_near(text, last, at);
  w.text = text;
  w.last = last;
  w.generation = Dictionary::generation();
  w.dep = s.dep;
  w.bytes.clear();
  copy_to(w, s.read_to);
  w.stops.assign(1, {s.at, s.read_to, false});
  w.last_unit = 0;
  w.certify_after = 0;
  w.retry = kRetry;
  return w;
}

size_t last_unit_before(const Window &w, size_t end) {
  for (size_t i = end; i-- > 1;)
    if (w.stops[i].ends_unit) return i;
  return 0;
}

// The last kept stop at or before at whose bytes are still the same, in
// *index; false when even the start's proof read bytes that changed.
bool holds(Window &w, size_t at, size_t *index) {
  const auto after = std::upper_bound(w.stops.begin(), w.stops.end(), at,
                                      [](size_t a, const Kept &k) { return a < k.at; });
  size_t i = static_cast<size_t>(after - w.stops.begin()) - 1;
  const Byte *live = w.text + w.dep;
  const size_t n = w.stops[i].read_to + 1 - w.dep;
  if (std::memcmp(w.bytes.data(), live, n) != 0) {
    const size_t changed = w.dep + static_cast<size_t>(
        std::mismatch(w.bytes.begin(), w.bytes.begin() + static_cast<long>(n), live).first - w.bytes.begin());
    size_t keep = 0;
    while (keep < w.stops.size() && w.stops[keep].read_to < changed) ++keep;
    if (keep == 0) return false;
    w.stops.resize(keep);
    w.bytes.resize(w.stops.back().read_to + 1 - w.dep);
    w.last_unit = last_unit_before(w, keep);
    i = std::min(i, keep - 1);
  }
  *index = i;
  return true;
}

void append(Window &w, const std::vector<Stop> &found) {
  for (const Stop &s : found) {
    const size_t at = static_cast<size_t>(s.at - w.text);
    if (at <= w.stops.back().at) continue;
    w.stops.push_back({at, std::max(static_cast<size_t>(s.read_to - w.text), w.stops.back().read_to), s.ends_unit});
    if (s.ends_unit) w.last_unit = w.stops.size() - 1;
  }
  copy_to(w, w.stops.back().read_to);
}

// Stop k becomes the start, its proof reading from dep to read_to.
void move_start(Window &w, size_t k, size_t dep, size_t read_to) {
  for (size_t i = k; i < w.stops.size() && w.stops[i].read_to < read_to; ++i) w.stops[i].read_to = read_to;
  w.stops.erase(w.stops.begin(), w.stops.begin() + static_cast<long>(k));
  w.bytes.erase(w.bytes.begin(), w.bytes.begin() + static_cast<long>(dep - w.dep));
  w.dep = dep;
  w.last_unit = w.last_unit > k ? w.last_unit - k : 0;
}

// After a scan that kept new stops (so that the whole copy is the text as
// it is now): a start far behind at moves up to it.
void move_start_if_far(Window &w, size_t at) {
  const size_t span = at - w.stops.front().at;
  if (span <= kUnitSpan) return;
  if (w.last_unit > 0 && w.stops[w.last_unit].at <= at && Dictionary::words_are_thai()) {
    const size_t q = w.stops[w.last_unit].at;
    move_start(w, w.last_unit, q - 1, q);
    return;
  }
  if (span <= kSpan || at < w.certify_after) return;
  const size_t cut = at - kBack;
  Certified c{};
  if (certify(w.text, w.last, w.text + cut, &c) && c.at <= w.text + at) {
    const size_t y = static_cast<size_t>(c.at - w.text), read_to = static_cast<size_t>(c.read_to - w.text);
    const auto k = std::lower_bound(w.stops.begin(), w.stops.end(), y,
                                    [](const Kept &s, size_t a) { return s.at < a; });
    if (k != w.stops.end() && k->at == y && read_to < w.dep + w.bytes.size()) {
      move_start(w, static_cast<size_t>(k - w.stops.begin()), cut, read_to);
      w.retry = kRetry;
      return;
    }
  }
  // Text whose words never fall back into step (one pattern repeated, cut
  // into words in two ways) proves nothing anywhere: try ever more rarely.
  w.certify_after = at + w.retry;
  w.retry = std::min(2 * w.retry, kMaxRetry);
}

}  // namespace

const Byte *break_kept(const Byte *text, const Byte *last, const Byte *pos, int dir) {
  Pool &pool = this_thread_pool();
  const size_t at = static_cast<size_t>(std::min(pos, last) - text);
  Window *w = find(pool, text, last, at);
  size_t i = 0;
  if (w == nullptr || !holds(*w, at, &i)) {
    w = &fresh(pool, text, last, at);
    i = 0;
  }
  w->used = ++pool.clock;
  pool.recent = w;
  const bool tail = i + 1 == w->stops.size();
  pool.found.clear();
  const Byte *result = break_from(text, last, text + w->stops[i].at, pos, dir, tail ? &pool.found : nullptr);
  if (tail) {
    append(*w, pool.found);
    move_start_if_far(*w, at);
  }
  return result;
}

}  // namespace kit::bresk
