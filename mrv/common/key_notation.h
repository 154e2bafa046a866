// The key notation of the conversion methods' key-binding files, and reading
// their lines, shared by the Korean and the Traditional Chinese readers where
// the two agree.
//   Fn      function key n (one or two decimal digits): 0x8000F000 + n
//   ^c      control key: c with bit 0x40 flipped (^N is 0x0E)
//   c       any other character stands for itself
// The Traditional Chinese files also accept \xHH (hexadecimal) and \ooo
// (octal, one to three digits).
#ifndef MRV_COMMON_KEY_NOTATION_H
#define MRV_COMMON_KEY_NOTATION_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace mrv_keys {

enum class Notation { kKorean, kChinese };

enum class KeyError { kNone, kEndOfLine, kBadFunctionKey };

struct ParsedKey {
  uint32_t code = 0;
  KeyError error = KeyError::kNone;
};

// Reads one key of a special-key line at `pos` (after any '=' and blanks
// have been skipped) and advances `pos` past it.
ParsedKey read_key(const std::string& line, size_t& pos, Notation notation);

// The keys of a special-key line after its name: "[=] key1 [= key2]", with
// blanks and '=' skipped before each key; a second key is read only when an
// '=' follows the first. False when a key is bad (the first, or the second).
struct SpecialKeys {
  uint32_t first = 0;
  uint32_t second = 0;
  bool has_second = false;
};
bool read_special_keys(const std::string& line, size_t pos, Notation notation, SpecialKeys* out);

// Skips blanks (spaces and tabs).
void skip_blanks(const std::string& line, size_t& pos);

// Removes a '#' comment and the line end.
std::string strip_comment(std::string line);

// True when every character of `pattern` occurs somewhere in `line`.
bool contains_every_char(const std::string& line, const char* pattern);

// One line of the file without its '\n'; false at the end of the file. A
// last line without '\n' still counts.
bool read_line(std::FILE* f, std::string* line);

// Reads lines up to and including the section line, the first whose text
// (comment removed) holds every character of marker; false when none does.
bool skip_to_section(std::FILE* f, const char* marker);

inline uint32_t top_func(unsigned n) { return 0x8000F000u + n; }

// A mode line after its name's ':':  <key1> ... : [F<n>] : "<label>"
// key1 is "^c" or one character; key 2 is 0 when only ':' follows.
enum class ModeLineError {
  kNone,
  kMissingColon,         // no ':' after key 1
  kFunctionKeyExpected,  // neither ':' nor "F"
  kDigitExpected,        // "F" without a digit
  kDigitOrColonExpected, // one digit followed by neither a digit nor ':'
  kNoOpeningQuote,
  kNoClosingQuote,       // also a label longer than label_cap - 1 bytes
};

struct ModeLine {
  uint32_t key1 = 0;
  uint32_t key2 = 0;
  std::string label;
};

ModeLineError read_mode_line(const std::string& line, size_t pos, size_t label_cap, ModeLine* out);

}  // namespace mrv_keys

#endif
