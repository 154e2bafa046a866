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

const Byte *kit::bresk::resume_point(const Byte *text, const Byte *last, const Byte *pos) {
  if (!kit::bresk::Dictionary::words_are_thai()) return text;
  const Text t{text, last};
  for (const Byte *q = pos > last ? last : pos; q > text; --q)
    if (run_end(t, q)) return q;
  return text;
}

const Byte *kit::bresk::next_run_end(const Byte *text, const Byte *last, const Byte *from, const Byte *to) {
  if (!kit::bresk::Dictionary::words_are_thai()) return nullptr;
  const Text t{text, last};
  for (const Byte *q = from; q <= to; ++q)
    if (run_end(t, q)) return q;
  return nullptr;
}

const Byte *kit::bresk::break_from(const Byte *text, const Byte *last, const Byte *start, const Byte *pos, int dir,
                                   std::vector<Stop> *stops) {
  const Text t{text, last};
  const bool forward = dir >= 0;
  const Byte *prev = start;  // the last boundary found
  // Each new boundary is one more place to start from (also the one that
  // gives the result); the decisions that led to it read no byte past
  // read_to.
  const Byte *read_to = start;
  auto reads = [&](const Byte *q) { read_to = std::max(read_to, std::min(q, last)); };
  auto note = [&](const Byte *b) {
    reads(b + 2);
    if (stops != nullptr) stops->push_back({b, read_to});
  };

  // The result once a new boundary b is known, or nullptr to go on.
  auto decide = [&](const Byte *b) -> const Byte * {
    if (forward) return b > pos ? b : nullptr;
    return pos >= prev && pos < b ? prev : nullptr;
  };

  int state = 0;
  const Byte *ws = nullptr;
  const Byte *p = start;
  while (p <= last) {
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
          if (q > last) {
            if (forward) return q;
            return prev <= pos ? prev : text;
          }
          note(q);
          if (const Byte *r = decide(q)) return r;
          prev = q;
          p = q;
          continue;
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
    reads(ws + std::min<size_t>(kit::bresk::Dictionary::longest(), static_cast<size_t>(last - ws)));
    state = 0;
    if (len == 0) {
      p = ws + 1;
      continue;
    }
    const Byte *b = ws + len;
    note(b);
    if (const Byte *r = decide(b)) return r;
    prev = b;
    p = b;
  }
  if (state != 0 && ws != nullptr) {
    const int num = kit::bresk::Dictionary::count();
    if (find_static(ws, static_cast<int>(last - ws + 1), 0, num) != 0) return forward ? last + 1 : prev;
  }
  return nullptr;
}

extern "C" __attribute__((visibility("default"))) const Byte *WB(const Byte *text, const Byte *last, const Byte *pos,
                                                               int dir) {
  if (text == nullptr || last == nullptr || pos == nullptr || last - text < 2) return nullptr;
  return kit::bresk::break_remembered(text, last, pos, dir);
}
