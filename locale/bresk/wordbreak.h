// Inside the word breaker: where a scan may begin without changing any
// boundary it gives.
//
// The machine always stands in state 0 with a boundary of its own at the
// end of a run of class-0 bytes (ASCII, white space, unclassified bytes):
// no syllable holds such a byte, and when no dictionary word does either,
// no word reaches across one. Every scan that starts at the text's first
// byte therefore passes such a run end exactly as a scan started there, so
// WB starts at the last run end at or before the position it is asked for.
#ifndef LOCALE_BRESK_WORDBREAK_H
#define LOCALE_BRESK_WORDBREAK_H

namespace kit::bresk {

// The machine run from `start`, a position where a run from `text` stands
// in state 0 with its last boundary at `start` (text itself is one);
// arguments as WB's.
const unsigned char *break_from(const unsigned char *text, const unsigned char *last, const unsigned char *start,
                                const unsigned char *pos, int dir);

// The last run end at or before pos (text when there is none, or when the
// mapped dictionary has a word that holds a class-0 byte).
const unsigned char *resume_point(const unsigned char *text, const unsigned char *last, const unsigned char *pos);

}  // namespace kit::bresk

#endif
