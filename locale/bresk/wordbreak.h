// Inside the word breaker: where a scan may begin without changing any
// boundary it gives.
//
// The machine always stands in state 0 with a boundary of its own at the
// end of a run of class-0 bytes (ASCII, white space, unclassified bytes):
// no syllable holds such a byte, and when no dictionary word does either,
// no word reaches across one. Every scan that starts at the text's first
// byte therefore passes such a run end exactly as a scan started there, so
// WB starts at the last run end at or before the position it is asked for.
//
// Within a run of Thai text every boundary the machine makes is such a
// place too, but only for a scan from the run's end before it over the same
// bytes: break_remembered keeps the boundaries of the last run scanned with
// a copy of the bytes their decisions read, and starts at the last of them
// before the position when those bytes are still the same. A caller that
// walks a text boundary after boundary thus pays for each word once, plus
// a comparison of the run's bytes so far.
#ifndef LOCALE_BRESK_WORDBREAK_H
#define LOCALE_BRESK_WORDBREAK_H

#include <vector>

namespace kit::bresk {

// A boundary the machine made, and the furthest byte the decisions that led
// to it may have read (at most the text's last).
struct Stop {
  const unsigned char *at, *read_to;
};

// The machine run from `start`, a position where a run from `text` stands
// in state 0 with its last boundary at `start` (text itself is one);
// arguments as WB's. Each boundary it makes is added to `stops`.
const unsigned char *break_from(const unsigned char *text, const unsigned char *last, const unsigned char *start,
                                const unsigned char *pos, int dir, std::vector<Stop> *stops = nullptr);

// WB's answer: break_from the last kept boundary at or before pos of pos's
// run when the run is the one kept, else from the run's start.
const unsigned char *break_remembered(const unsigned char *text, const unsigned char *last, const unsigned char *pos,
                                      int dir);

// The last run end at or before pos (text when there is none, or when the
// mapped dictionary has a word that holds a class-0 byte).
const unsigned char *resume_point(const unsigned char *text, const unsigned char *last, const unsigned char *pos);
// The first run end in [from, to] resume_point could answer, or null.
const unsigned char *next_run_end(const unsigned char *text, const unsigned char *last, const unsigned char *from,
                                  const unsigned char *to);

}  // namespace kit::bresk

#endif
