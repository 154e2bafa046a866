// The boundaries of the last run of Thai text the word breaker went through
// (see wordbreak.h). They hold for a later scan of the same run only while
// the bytes their decisions read are the same, so a copy of those bytes is
// kept with them and compared first; the dictionary must be the same
// mapping too. One record for the process, taken by whichever scan gets
// its lock (the others scan from the run's start).
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "locale/bresk/dict.h"
#include "locale/bresk/wordbreak.h"

namespace kit::bresk {
namespace {

using Byte = unsigned char;

// The most bytes of a run kept; boundaries further on are not.
constexpr size_t kMaxKept = size_t{1} << 20;

struct RememberedRun {
  const Byte *text = nullptr, *last = nullptr, *start = nullptr;
  unsigned generation = 0;
  std::vector<size_t> stops;  // boundaries as offsets from start, ascending; 0 first
  size_t read_to = 0;         // offset from start of the furthest byte their decisions read
  // The bytes from the one before start (start itself at the text's first
  // byte) on, and how far after start they hold no other run end.
  const Byte *base = nullptr;
  std::vector<Byte> bytes;
  size_t clear = 0;
};

std::mutex g_mutex;
RememberedRun g_run;

// The run kept is the one of pos in this text, as it was.
bool holds(const RememberedRun &r, const Byte *text, const Byte *last, const Byte *pos) {
  return r.text == text && r.last == last && r.generation == Dictionary::generation() && !r.stops.empty() &&
         pos >= r.start && static_cast<size_t>(pos - r.start) <= r.clear &&
         std::memcmp(r.bytes.data(), r.base, r.bytes.size()) == 0;
}

void restart(RememberedRun &r, const Byte *text, const Byte *last, const Byte *start) {
  r.text = text;
  r.last = last;
  r.start = start;
  r.generation = Dictionary::generation();
  r.stops.assign(1, 0);
  r.read_to = 0;
  r.base = start > text ? start - 1 : start;
  r.bytes.clear();
  r.clear = 0;
}

// Keeps the new boundaries and the bytes their decisions read (up to the
// text's end), while they fit.
void remember(RememberedRun &r, const std::vector<Stop> &found) {
  const size_t room = static_cast<size_t>(r.last - r.start) + 1;
  for (const Stop &s : found) {
    const size_t at = static_cast<size_t>(s.at - r.start);
    const size_t read_to = std::max(r.read_to, static_cast<size_t>(s.read_to - r.start));
    if (at <= r.stops.back()) continue;
    if (std::min(room, read_to + 1) > kMaxKept) break;
    r.stops.push_back(at);
    r.read_to = read_to;
  }
  const size_t lead = static_cast<size_t>(r.start - r.base);
  const size_t keep = lead + std::min(room, r.read_to + 1);
  if (keep <= r.bytes.size()) return;
  r.bytes.insert(r.bytes.end(), r.base + r.bytes.size(), r.base + keep);
  // Past the next run end a position has a resume point of its own.
  const Byte *end = r.base + r.bytes.size() - 1;
  const Byte *next = next_run_end(r.text, r.last, r.start + r.clear + 1, end);
  r.clear = static_cast<size_t>((next != nullptr ? next - 1 : end) - r.start);
}

}  // namespace

const Byte *break_remembered(const Byte *text, const Byte *last, const Byte *pos, int dir) {
  std::unique_lock<std::mutex> lock(g_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return break_from(text, last, resume_point(text, last, pos), pos, dir);
  RememberedRun &r = g_run;
  const Byte *at = std::min(pos, last);
  if (!holds(r, text, last, at)) restart(r, text, last, resume_point(text, last, pos));
  // The last kept boundary at or before pos (stops[0], the start, is one).
  const size_t from = *(std::upper_bound(r.stops.begin(), r.stops.end(), static_cast<size_t>(at - r.start)) - 1);
  std::vector<Stop> found;
  const Byte *result = break_from(text, last, r.start + from, pos, dir, &found);
  remember(r, found);
  return result;
}

}  // namespace kit::bresk
