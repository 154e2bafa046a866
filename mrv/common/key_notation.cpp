// Key notation shared by the conversion methods' keybind.dat readers.
#include "mrv/common/key_notation.h"

#include <cctype>
#include <cstring>

namespace mrv_keys {

// For "= F5 = ^N" this gives 0x8000F005 and 0x0E. When the first key is bad *out is untouched;
// when the second is, *out holds the first with has_second false.
bool read_special_keys(const std::string& line, size_t pos, Notation notation, SpecialKeys* out) {
  auto skip = [&] {
    while (pos < line.size() && (line[pos] == '=' || line[pos] == ' ' || line[pos] == '\t')) ++pos;
  };
  // A plain '=' can never be read as a key here, because it is skipped first.
  skip();
  const ParsedKey first = read_key(line, pos, notation);
  if (first.error != KeyError::kNone) return false;
  *out = SpecialKeys();
  out->first = first.code;
  if (line.find('=', pos) == std::string::npos) return true;
  skip();
  const ParsedKey second = read_key(line, pos, notation);
  if (second.error != KeyError::kNone) return false;
  out->second = second.code;
  out->has_second = true;
  return true;
}

void skip_blanks(const std::string& line, size_t& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
}

std::string strip_comment(std::string line) {
  // The cut is made at the first '#' wherever it stands, even between quotes.
  size_t hash = line.find('#');
  if (hash != std::string::npos) line.erase(hash);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Order and adjacency do not matter, so a section line may have blanks between its characters. An
// empty pattern matches every line.
bool contains_every_char(const std::string& line, const char* pattern) {
  for (const char* p = pattern; *p; ++p)
    if (line.find(*p) == std::string::npos) return false;
  return true;
}

bool read_line(std::FILE* f, std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') return true;
    line->push_back(static_cast<char>(c));
  }
  // An empty line returns true above with *line empty; false needs the end of the file with
  // nothing read.
  return !line->empty();
}

// On success the stream stands at the line after the section line.
bool skip_to_section(std::FILE* f, const char* marker) {
  std::string raw;
  while (read_line(f, &raw))
    if (contains_every_char(strip_comment(raw), marker)) return true;
  return false;
}

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
int hex_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

ParsedKey read_key(const std::string& line, size_t& pos, Notation notation) {
  ParsedKey key;
  if (pos >= line.size()) {
    key.error = KeyError::kEndOfLine;
    return key;
  }
  char c = line[pos];
  if (c == 'F') {
    ++pos;
    // A bare F is an error, with pos already past it, so that letter cannot be written as itself.
    if (pos >= line.size() || !is_digit(line[pos])) {
      key.error = KeyError::kBadFunctionKey;
      return key;
    }
    unsigned n = static_cast<unsigned>(line[pos++] - '0');
    // At most two digits are taken: F12 is key 12, and in F123 the 3 is left at pos.
    if (pos < line.size() && is_digit(line[pos])) n = n * 10 + static_cast<unsigned>(line[pos++] - '0');
    key.code = top_func(n);
    return key;
  }
  // "^?" gives 0x3F ^ 0x40 = 0x7F. A '^' that ends the line stands for itself.
  if (c == '^' && pos + 1 < line.size()) {
    key.code = static_cast<unsigned char>(line[pos + 1]) ^ 0x40u;
    pos += 2;
    return key;
  }
  if (notation == Notation::kChinese && c == '\\' && pos + 1 < line.size()) {
    // Without a hexadecimal digit after the x, the backslash is an ordinary key and only it is
    // consumed.
    if (line[pos + 1] == 'x' && pos + 2 < line.size() && hex_digit(line[pos + 2]) >= 0) {
      pos += 2;
      unsigned v = 0;
      for (int i = 0; i < 2 && pos < line.size() && hex_digit(line[pos]) >= 0; ++i)
        v = v * 16 + static_cast<unsigned>(hex_digit(line[pos++]));
      key.code = v;
      return key;
    }
    if (line[pos + 1] >= '0' && line[pos + 1] <= '7') {
      ++pos;
      unsigned v = 0;
      // Stops after three digits or at the first that is not octal: \101 is 64 + 0 + 1 = 65.
      for (int i = 0; i < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++i)
        v = v * 8 + static_cast<unsigned>(line[pos++] - '0');
      key.code = v;
      return key;
    }
  }
  key.code = static_cast<unsigned char>(c);
  ++pos;
  return key;
}

// The fields of *out are filled as the line is read, so after an error the earlier ones may
// already be set.
ModeLineError read_mode_line(const std::string& line, size_t pos, size_t label_cap, ModeLine* out) {
  skip_blanks(line, pos);
  if (pos >= line.size()) return ModeLineError::kMissingColon;
  if (line[pos] == '^' && pos + 1 < line.size()) {
    out->key1 = static_cast<unsigned char>(line[pos + 1]) ^ 0x40u;
    pos += 2;
  } else {
    out->key1 = static_cast<unsigned char>(line[pos]);
    ++pos;
  }
  // Whatever stands between key 1 and the colon is skipped.
  size_t colon = line.find(':', pos);
  if (colon == std::string::npos) return ModeLineError::kMissingColon;
  pos = colon + 1;
  skip_blanks(line, pos);
  out->key2 = 0;
  // Two colons with only blanks between them mean that there is no function key, and key2 stays 0.
  if (pos < line.size() && line[pos] == ':') {
    ++pos;
  } else if (pos < line.size() && line[pos] == 'F') {
    ++pos;
    if (pos >= line.size() || !is_digit(line[pos])) return ModeLineError::kDigitExpected;
    unsigned n = static_cast<unsigned>(line[pos++] - '0');
    if (pos < line.size() && is_digit(line[pos]))
      n = n * 10 + static_cast<unsigned>(line[pos++] - '0');
    else if (pos >= line.size() || line[pos] != ':')
      return ModeLineError::kDigitOrColonExpected;
    out->key2 = top_func(n);
  } else {
    return ModeLineError::kFunctionKeyExpected;
  }
  size_t open = line.find('"', pos);
  if (open == std::string::npos) return ModeLineError::kNoOpeningQuote;
  size_t close = line.find('"', open + 1);
  // label_cap leaves room for a terminating zero: with 16, a label of 15 bytes passes and one of
  // 16 is refused.
  if (close == std::string::npos || close - open - 1 >= label_cap) return ModeLineError::kNoClosingQuote;
  out->label = line.substr(open + 1, close - open - 1);
  return ModeLineError::kNone;
}

}  // namespace mrv_keys
