// What tells one locale's converters from another's: the byte tests of its
// multibyte text, the code set of each kind of character and the compound
// text segments it writes and reads. The converter algorithms in convert.h
// run over one such table.
#ifndef XLC_COMMON_SCHEME_H
#define XLC_COMMON_SCHEME_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xlc {

// One character at the front of multibyte text.
struct CharClass {
  int codeset;  // code set of the character, -1 for an unconvertible byte
  int length;   // bytes it takes (1 for an unconvertible byte)
  int segment;  // index into Scheme::segments for compound text, -1 if none
};

// A compound-text segment: the designation that opens it and how its
// characters are stored. Segment 0 of every scheme is ASCII (ESC ( B).
struct Segment {
  std::string_view designation;
  // Characters are pairs; the reader ORs `read_or` into both bytes before
  // testing them with `pair_test`, the writer ANDs `write_and` into both.
  bool (*pair_test)(std::uint8_t lead, std::uint8_t trail);
  std::uint8_t read_or;
  std::uint8_t write_and;
};

struct Scheme {
  // Classifies the character at p (left > 0 bytes available).
  CharClass (*classify)(const std::uint8_t* p, std::size_t left);
  // The pair test of charset text (charset to multibyte).
  bool (*charset_pair)(std::uint8_t lead, std::uint8_t trail);
  const Segment* segments;
  int segment_count;
};

inline bool is_ascii(std::uint8_t byte) { return byte < 0x80; }

// The bytes compound text carries as plain text: 0x20-0x7F, tab, newline.
inline bool is_ct_text(std::uint8_t byte) {
  return (byte >= 0x20 && byte <= 0x7F) || byte == '\t' || byte == '\n';
}

}  // namespace xlc

#endif
