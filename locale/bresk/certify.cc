// A boundary inside a run of Thai text that every scan makes, whatever the
// bytes before a cut a little ahead of it.
//
// Take the last position before the cut where a scan from the text's first
// byte stands in state 0. From there the machine consumes at most two
// consonants for an initial cluster and two after a leading vowel before a
// consonant ends the syllable (a byte of another class ends it sooner), and
// the word it then takes reaches at most the longest dictionary word past
// the syllable, which ends at most two bytes after the byte that ended it.
// So with k the fifth consonant from the cut, the scan next stands in state
// 0 somewhere in [cut, k + 2 + longest] (a unit of class-0 bytes before the
// cut ends at the cut at the latest, the byte at the cut being Thai). The
// machine from a position reads no byte before it; when the runs from every
// position of that range have met, a boundary on all of them after the
// range is one every scan makes.
#include <algorithm>
#include <vector>

#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"
#include "locale/bresk/wordbreak.h"

namespace kit::bresk {
namespace {

using Byte = unsigned char;

constexpr int kConsonantsAhead = 5;
// The fifth consonant must lie this near the cut, and the runs must meet
// this soon after the range; otherwise the cut proves nothing.
constexpr long kConsonantSpan = 64;
constexpr long kMeetingRoom = 192;

bool consonant(Byte b) { return b >= 0x80 && (_ThaiState[b] & 0x1) != 0; }
bool thai(Byte b) { return b >= 0x80 && _ThaiState[b] != 0; }

}  // namespace

bool certify(const Byte *text, const Byte *last, const Byte *cut, Certified *out) {
  if (cut <= text || cut > last || !thai(*cut)) return false;
  const Byte *k = cut;
  for (int seen = 0; k <= last && k - cut < kConsonantSpan; ++k)
    if (consonant(*k) && ++seen == kConsonantsAhead) break;
  if (k > last || k - cut >= kConsonantSpan) return false;
  const Byte *range_end = k + 2 + static_cast<long>(Dictionary::longest());
  if (last - range_end <= kMeetingRoom) return false;
  const Byte *horizon = range_end + kMeetingRoom;

  // meets[o]: for a boundary at cut + o, the boundary of the run from the
  // cut where the run through it meets that one (itself for those).
  const size_t size = static_cast<size_t>(horizon - cut) + 1;
  std::vector<const Byte *> meets(size, nullptr);
  struct Point {
    const Byte *at, *read_to;
  };
  std::vector<Point> main;
  WordMachine from_cut(text, last, cut);
  for (const Byte *b = nullptr; from_cut.next(&b) == WordMachine::kBoundary && b <= horizon;) {
    meets[static_cast<size_t>(b - cut)] = b;
    main.push_back({b, from_cut.read_to()});
  }
  const Byte *latest_meeting = range_end, *read_to = k;
  std::vector<const Byte *> side;
  for (const Byte *s = cut + 1; s <= range_end; ++s) {
    if (meets[static_cast<size_t>(s - cut)] != nullptr) {
      latest_meeting = std::max(latest_meeting, meets[static_cast<size_t>(s - cut)]);
      continue;
    }
    WordMachine run(text, last, s);
    side.clear();
    const Byte *met = nullptr;
    for (const Byte *b = nullptr; met == nullptr;) {
      if (run.next(&b) != WordMachine::kBoundary || b > horizon) return false;
      met = meets[static_cast<size_t>(b - cut)];
      side.push_back(b);
    }
    for (const Byte *b : side) meets[static_cast<size_t>(b - cut)] = met;
    latest_meeting = std::max(latest_meeting, met);
    read_to = std::max(read_to, run.read_to());
  }
  for (const Point &m : main)
    if (m.at >= latest_meeting) {
      *out = {m.at, std::max(read_to, m.read_to)};
      return true;
    }
  return false;
}

}  // namespace kit::bresk
