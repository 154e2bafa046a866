// The dictionary word breaker: Thai syllables are recognised by a state
// machine over the syllable classes of _ThaiState, and from each syllable's
// start the longest dictionary word is taken. Runs of non-Thai bytes and of
// white space are units of their own. Every read of the text goes through
// Text, which answers class 0 outside [text, last].
#include "locale/bresk/wordbreak.h"

#include <algorithm>

#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"

namespace {

using Byte = unsigned char;

enum : uint32_t {
  kConsonant = 0x1,
  kLeadingVowel = 0x2,
  kVowel = 0x4,
  kClusterLead = 0x8,
  kClusterFollow = 0x10,
  kTone = 0x40,
  kConsonantB = 0x2000,
  kSilencer = 0x8000,
};
constexpr Byte kSaraA = 0xD0;

struct Text {
  const Byte *text;
  const Byte *last;
  bool in(const Byte *q) const { return q >= text && q <= last; }
  uint32_t cls(const Byte *q) const { return in(q) && *q >= 0x80 ? _ThaiState[*q] : 0; }
};

bool white(Byte c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A consonant may take the next byte into an initial cluster.
bool takes_cluster(uint32_t c, uint32_t next) { return ((c & kClusterLead) && (next & kConsonant)) || (next & kClusterFollow); }

// Length of the longest dictionary word from ws for the syllable [ws, we];
// 0 when no word begins with the syllable's bytes.
long longest_word(const Text &t, const Byte *ws, const Byte *we, bool final_consonant_open) {
  const int num = kit::bresk::Dictionary::count();
  const int n = static_cast<int>(we - ws + 1);
  int found = find_static(ws, n, 0, num);
  if (found == 0) return 0;
  const long room = t.last - ws + 1;
  int m = n;
  while (m < room) {
    const int next = find_dynamic(ws, m + 1, found, num);
    if (next == 0) break;
    found = next;
    ++m;
  }
  const int base = final_consonant_open ? n - 1 : n;
  for (int len = m; len > base; --len)
    if (checkword(ws, len, found, num) != 0) return len;
  return base;
}

}  // namespace

namespace {

bool run_end(const Text &t, const Byte *q) { return q > t.text && t.cls(q) != 0 && t.cls(q - 1) == 0; }

}  // namespace

namespace kit::bresk {

const Byte *resume_point(const Byte *text, const Byte *last, const Byte *pos) {
  if (!Dictionary::words_are_thai()) return text;
  const Text t{text, last};
  for (const Byte *q = pos > last ? last : pos; q > text; --q)
    if (run_end(t, q)) return q;
  return text;
}

bool ends_unit(const Byte *text, const Byte *last, const Byte *q) {
  const Text t{text, last};
  if (!Dictionary::words_are_thai() || q <= text || q > last || t.cls(q - 1) != 0) return false;
  // The unit before q is a full stop, a run of white space or a run of other
  // class-0 bytes; the byte at q does not continue it.
  const Byte before = q[-1];
  if (before == '.') return true;
  if (white(before)) return !white(*q);
  return t.cls(q) != 0 || *q == '.' || white(*q);
}

void WordMachine::reads(const Byte *q) { read_to_ = std::max(read_to_, std::min(q, last_)); }

bool WordMachine::open_word_to_end() const {
  return state_ != 0 && ws_ != nullptr &&
         find_static(ws_, static_cast<int>(last_ - ws_ + 1), 0, Dictionary::count()) != 0;
}

WordMachine::Outcome WordMachine::next(const Byte **at) {
  const Text t{text_, last_};
  const Byte *&p = p_;
  const Byte *&ws = ws_;
  int &state = state_;
  ended_unit_ = false;
  while (p <= last_) {
    reads(p + 2);  // the byte, the two after it and the one before
    const uint32_t c = t.cls(p);
    const Byte *we = nullptr;
    int ended = 0;  // the state a syllable ended in
    switch (state) {
      case 0:
        if (c == 0) {  // a unit of white space or of other non-Thai bytes
          const Byte *q = p + 1;
          if (white(*p)) {
            while (t.in(q) && white(*q)) ++q;
          } else if (*p != '.') {
            while (t.in(q) && t.cls(q) == 0 && *q != '.' && !white(*q)) ++q;
          }
          *at = q;
          if (q > last_) return kUnitToEnd;
          reads(q + 2);
          ended_unit_ = true;
          p = q;
          return kBoundary;
        }
        if (c & kConsonant) {
          ws = p;
          state = 1;
          p += takes_cluster(c, t.cls(p + 1)) ? 2 : 1;
        } else if (c & kLeadingVowel) {
          ws = p;
          state = 6;
          ++p;
        } else {  // signs, digits, stray vowels: the run of their kind
          const Byte *q = p + 1;
          while (t.in(q) && (t.cls(q) & c)) ++q;
          p = q;
        }
        continue;
      case 1: {
        if (c & kTone) {
          ++p;
          continue;
        }
        const uint32_t x = t.cls(p + 1);
        if (c & kVowel) {
          state = 2;
          ++p;
          continue;
        }
        if (c & kLeadingVowel) {
          ws = (t.cls(p - 1) & kConsonantB) ? p - 1 : p;
          state = 6;
          ++p;
          continue;
        }
        if (!(c & kConsonant) || ((x & kLeadingVowel) && (c & kConsonantB))) {
          state = 0;  // the byte is looked at again from state 0
          continue;
        }
        we = p;
        ended = (x & kVowel) ? 23 : 22;
        break;
      }
      case 6:
        if (c & kConsonant) {
          p += takes_cluster(c, t.cls(p + 1)) ? 2 : 1;
          state = 7;
        } else {
          state = 0;
        }
        continue;
      case 2:
      case 7: {
        if (c & kTone) {
          ++p;
          continue;
        }
        if (*p == kSaraA) {
          we = p;
          ended = 11;
          break;
        }
        if (c & kVowel) {  // a first vowel opens the syllable, further ones stay in it
          state = 2;
          ++p;
          continue;
        }
        we = p - 1;
        ended = 3;
        if (c & kConsonant) {
          const uint32_t x = t.cls(p + 1);
          if (!(x & kConsonant)) {
            if (x & kSilencer) {
              we = p + 1;
              ended = 5;
            } else if (!(x & kVowel) && !((x & kLeadingVowel) && (c & kConsonantB))) {
              we = p;
              ended = 4;
            }
          } else {
            const uint32_t y = t.cls(p + 2);
            if (y & kSilencer) {
              we = p + 2;
              ended = 5;
            } else if (y & kVowel) {
              if (!(x & kClusterFollow) && !(c & kClusterLead)) {
                we = p;
                ended = 4;
              }
            } else if (y & kLeadingVowel) {
              we = (x & kConsonantB) ? p : p + 1;
              ended = 4;
            } else if (state == 7) {
              we = p;
              ended = 4;
            }
          }
        }
        break;
      }
      default:
        state = 0;
        continue;
    }
    // A syllable [ws, we] has ended: its longest word gives the boundary.
    const long len = longest_word(t, ws, we, ended == 4);
    // The prefix widening, which reads no further than the text.
    reads(ws + std::min<size_t>(Dictionary::longest(), static_cast<size_t>(last_ - ws)));
    state = 0;
    if (len == 0) {
      p = ws + 1;
      continue;
    }
    p = ws + len;
    reads(p + 2);
    *at = p;
    return kBoundary;
  }
  return kEnd;
}

const Byte *break_from(const Byte *text, const Byte *last, const Byte *start, const Byte *pos, int dir,
                       std::vector<Stop> *stops) {
  const bool forward = dir >= 0;
  WordMachine machine(text, last, start);
  const Byte *prev = start;  // the last boundary found
  for (;;) {
    const Byte *b = nullptr;
    switch (machine.next(&b)) {
      case WordMachine::kBoundary:
        // Each new boundary is one more place to start from (also the one
        // that gives the result).
        if (stops != nullptr) stops->push_back({b, machine.read_to(), machine.ended_unit()});
        if (forward ? b > pos : pos >= prev && pos < b) return forward ? b : prev;
        prev = b;
        continue;
      case WordMachine::kUnitToEnd:
        if (forward) return b;
        return prev <= pos ? prev : text;
      case WordMachine::kEnd:
        if (machine.open_word_to_end()) return forward ? last + 1 : prev;
        return nullptr;
    }
  }
}

}  // namespace kit::bresk

extern "C" __attribute__((visibility("default"))) const Byte *WB(const Byte *text, const Byte *last, const Byte *pos,
                                                               int dir) {
  if (text == nullptr || last == nullptr || pos == nullptr || last - text < 2) return nullptr;
  return kit::bresk::break_kept(text, last, pos, dir);
}
