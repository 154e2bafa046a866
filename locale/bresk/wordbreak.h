// Inside the word breaker: the machine as a sequence of boundaries, and the
// places a scan may begin without changing any boundary it gives.
//
// The machine always stands in state 0 with a boundary of its own at the
// end of every unit of class-0 bytes (a run of white space, a full stop, a
// run of other class-0 bytes): no syllable holds such a byte, and when no
// dictionary word does either, no word reaches across one, so every scan
// enters a run of class-0 bytes at its first byte and cuts it into the same
// units. Whether a position ends a unit shows in the two bytes around it.
//
// Inside a run of Thai text no byte forces a boundary, but one can be
// proved (certify.cc): a boundary every scan makes, whatever bytes come
// before a cut a little ahead of it. kept_boundaries.cc keeps, for the
// texts a thread walks, the boundaries found from such a place with a copy
// of the bytes their decisions read, and starts at the last of them before
// the position while those bytes are still the same.
#ifndef LOCALE_BRESK_WORDBREAK_H
#define LOCALE_BRESK_WORDBREAK_H

#include <vector>

namespace kit::bresk {

// A boundary the machine made, the furthest byte the decisions that led to
// it may have read (at most the text's last), and whether it ends a unit of
// class-0 bytes.
struct Stop {
  const unsigned char *at, *read_to;
  bool ends_unit;
};

// The machine run from `start`, a position where it stands in state 0, one
// boundary at a time.
class WordMachine {
 public:
  WordMachine(const unsigned char *text, const unsigned char *last, const unsigned char *start)
      : text_(text), last_(last), p_(start), read_to_(start) {}

  enum Outcome {
    kBoundary,   // *at is the next boundary
    kUnitToEnd,  // a unit of class-0 bytes runs to the text's end; *at is past it
    kEnd         // the text ended without another boundary
  };
  Outcome next(const unsigned char **at);
  // The furthest byte read so far.
  const unsigned char *read_to() const { return read_to_; }
  // The last boundary ended a unit of class-0 bytes.
  bool ended_unit() const { return ended_unit_; }
  // After kEnd: a syllable was open and some word begins with its bytes to
  // the text's end.
  bool open_word_to_end() const;

 private:
  void reads(const unsigned char *q);

  const unsigned char *text_, *last_, *p_, *read_to_;
  const unsigned char *ws_ = nullptr;  // the open syllable's start
  int state_ = 0;
  bool ended_unit_ = false;
};

// The machine run from `start`, a position where a run from `text` stands
// in state 0 with its last boundary at `start` (text itself is one);
// arguments as WB's. Each boundary it makes is added to `stops`.
const unsigned char *break_from(const unsigned char *text, const unsigned char *last, const unsigned char *start,
                                const unsigned char *pos, int dir, std::vector<Stop> *stops = nullptr);

// WB's answer: break_from a kept boundary at or before pos, or from a place
// near pos that every scan passes.
const unsigned char *break_kept(const unsigned char *text, const unsigned char *last, const unsigned char *pos,
                                int dir);

// q ends a unit of class-0 bytes, so that every scan has a boundary there
// (false when the mapped dictionary has a word that holds a class-0 byte).
bool ends_unit(const unsigned char *text, const unsigned char *last, const unsigned char *q);
// The last run end at or before pos (text when there is none, or when the
// mapped dictionary has a word that holds a class-0 byte).
const unsigned char *resume_point(const unsigned char *text, const unsigned char *last, const unsigned char *pos);

// A boundary every scan from the text's first byte makes whatever the bytes
// before `cut` are, as long as the bytes from cut to read_to are these.
struct Certified {
  const unsigned char *at, *read_to;
};
bool certify(const unsigned char *text, const unsigned char *last, const unsigned char *cut, Certified *out);

}  // namespace kit::bresk

#endif
