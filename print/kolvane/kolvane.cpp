// Thai layout of kolvane. TIS-620 classes used: consonants 0xA1-0xC3, 0xC5,
// 0xC7-0xCE; below vowels 0xD8-0xDA; above vowels 0xD1, 0xD4-0xD7; tone
// marks 0xE8-0xEB; with thanthakhat and nikhahit 0xE8-0xED; other above
// marks 0xE7-0xEE. Output-code file: a flag line ("CC LG UM EX TN SP", each
// name or "--") and 16 lines of 16 hexadecimal codes, "!" starting a comment.
#include "print/kolvane/kolvane.h"

#include <cstring>
#include <vector>

#include "kit/regular_file.h"

namespace kolvane {

namespace {

// 0xC4 and 0xC6 are left out, so a mark after either gets a column of its own.
bool isConsonant(unsigned c) { return (c >= 0xA1 && c <= 0xC3) || c == 0xC5 || (c >= 0xC7 && c <= 0xCE); }
bool isBelowVowel(unsigned c) { return c >= 0xD8 && c <= 0xDA; }
bool isAboveVowel(unsigned c) { return c == 0xD1 || (c >= 0xD4 && c <= 0xD7); }
bool isToneMark(unsigned c) { return c >= 0xE8 && c <= 0xEB; }
bool isToneOrSign(unsigned c) { return c >= 0xE8 && c <= 0xED; }
bool isOtherAboveMark(unsigned c) { return c >= 0xE7 && c <= 0xEE; }

// Rows by above vowel 0xD1, 0xD4, 0xD5, 0xD6, 0xD7; columns by 0xE8-0xEC.
constexpr unsigned char kCombine[5][5] = {
    {0x80, 0x81, 0x82, 0x83, 0xFF}, {0x84, 0x85, 0x86, 0x87, 0x88}, {0x89, 0x8A, 0x8B, 0x8C, 0xFF},
    {0x8D, 0x8E, 0x8F, 0x90, 0xFF}, {0x91, 0x92, 0x93, 0x94, 0xFF},
};

// Three output lines of equal length, cut at the line buffer (the line end
// always fits).
struct ThreeLines {
  // The strings grow only through column(), one byte each, so the same index is the same print
  // column in all three. Marks replace the last byte of a string and leave the lengths alone.
  std::string above, base, below;
  bool room(bool lineEnd) const { return lineEnd || base.size() + 1 < kLineSize; }
  void column(char a, char b, char c, bool lineEnd = false) {
    if (!room(lineEnd)) return;
    above.push_back(a);
    base.push_back(b);
    below.push_back(c);
  }
};

// The compensation of marks: remembers a trigger seen at a position and
// adds the counted marks as filler columns right after it.
class Compensation {
 public:
  // Keeps references, so the line and the trigger must outlive this object.
  Compensation(const std::string& line, const std::string& trigger) : line_(line), trigger_(trigger) {}
  // Called before the byte at position i; the number of filler columns due.
  int at(size_t i, int* marks) {
    int due = 0;
    // Fillers are due only at the position where the latest match ends. With trigger "aa" and text
    // "aaa", the match at 0 would end at 2, but the match at 1 moves the end to 3, and the marks
    // are handed out once, there.
    if (pendingEnd_ == i && pending_) {
      due = *marks;
      *marks = 0;
      pending_ = false;
    }
    // An empty trigger never matches, so no filler is added. i may equal the line length, where
    // compare sees an empty rest; a larger i would throw.
    if (!trigger_.empty() && line_.compare(i, trigger_.size(), trigger_) == 0) {
      pending_ = true;
      pendingEnd_ = i + trigger_.size();
    }
    return due;
  }

 private:
  const std::string& line_;
  const std::string& trigger_;
  bool pending_ = false;
  size_t pendingEnd_ = 0;
};

}  // namespace

// Vowel 0xD4 with mark 0xE8 gives row 1, column 0: 0x84. The result is an index for the
// output-code table, not a byte to print. Marks outside 0xE8-0xEC and other vowels give the mark
// back unchanged.
unsigned char getcombine(unsigned char vowel, unsigned char mark) {
  static const unsigned char vowels[5] = {0xD1, 0xD4, 0xD5, 0xD6, 0xD7};
  for (int row = 0; row < 5; ++row) {
    if (vowels[row] == vowel && mark >= 0xE8 && mark <= 0xEC) return kCombine[row][mark - 0xE8];
  }
  return mark;
}

bool trigger(const char* text, const std::string& pattern) {
  // An empty pattern matches any text here, unlike in Compensation. strncmp stops at the end of a
  // shorter text.
  return pattern.empty() || std::strncmp(text, pattern.c_str(), pattern.size()) == 0;
}

void Usage(std::FILE* out) {
  std::fputs("Usage: kolvane [-i n] [-c char] [-t string] [-h] [-x]\n"
             "                  [-C output-code] [-D path of output-code]\n",
             out);
}

void Help(std::FILE* out) {
  std::fputs("kolvane: classify and display thai text\n", out);
  Usage(out);
  std::fputs("\t\t-i\tto define number of columns for indent.\n"
             "\t\t-c\tto define compensate character which replace after\n"
             "\t\t\tcompensation\n"
             "\t\t-t\tto define string which use to add compensate character\n"
             "\t\t\tafter meet this string.\n"
             "\t\t-h\tthis help message.\n"
             "\t\t-x\tcancel classified in three level.\n"
             "\t\t-C\toutput-code name.\n"
             "\t\t-D\tdirectory which content output-code.\n",
             out);
}

// Stops at the first argument it cannot take; options read before it stay set in *o. Only the
// character after the dash counts, and a value is always the next argument, even if that begins
// with a dash.
ArgsResult initargument(int argc, char** argv, Options* o, char* bad) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-' || arg[1] == '\0') return ArgsResult::kUsage;
    const char letter = arg[1];
    if (letter == 'h') return ArgsResult::kHelp;
    if (letter == 'x') {
      o->oneLine = true;
      continue;
    }
    // strchr would also find the terminating zero, but a lone "-" has already been turned away
    // above.
    if (std::strchr("icCtD", letter) == nullptr) return ArgsResult::kUsage;
    if (i + 1 >= argc) break;  // a value missing at the end is ignored
    const std::string value = argv[++i];
    *bad = letter;
    switch (letter) {
      case 'i': o->indent = std::atoi(value.c_str()); break;
      case 'c': o->compensation = value.empty() ? ' ' : value[0]; break;
      case 't':
        // *bad already holds the letter, so on kTooLong the caller can name the option.
        if (value.size() > kMaxTrigger) return ArgsResult::kTooLong;
        o->trigger = value;
        break;
      case 'C':
        if (value.size() > kMaxCodeFileName) return ArgsResult::kTooLong;
        o->codeFile = value;
        break;
      case 'D':
        if (value.size() > kMaxCodeFileDir) return ArgsResult::kTooLong;
        o->codeDir = value;
        break;
    }
  }
  // atoi gives 0 for text that is no number; negative indents are raised to 0 as well.
  if (o->indent < 0) o->indent = 0;
  return ArgsResult::kRun;
}

// Every error return comes before the first write to table_, so a refused file leaves the table as
// it was.
int ThaiLayout::read_codefile(const std::string& path) {
  std::FILE* f = kit::fopenRegularFile(path.c_str());
  if (f == nullptr) return kCodeFileError;
  std::vector<std::string> lines;
  std::string line;
  bool ended = false;
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      ended = true;
    } else {
      line.push_back(static_cast<char>(c));
      ended = false;
    }
  }
  std::fclose(f);
  (void)ended;  // a last line without line end is not read
  if (lines.empty()) return kCodeFileError;

  // Without a '!', find returns npos and substr keeps the whole line.
  std::string flags = lines[0].substr(0, lines[0].find('!'));
  static const char* const kFlags[6] = {"CC", "LG", "UM", "EX", "TN", "SP"};
  // Six names of two characters and five separators make 17, which keeps the last substr, at 15,
  // inside the string. The separators themselves are not checked.
  if (flags.size() < 17) return kCodeFileError;
  for (int i = 0; i < 6; ++i) {
    const std::string field = flags.substr(static_cast<size_t>(i) * 3, 2);
    if (field != kFlags[i] && field != "--") return kCodeFileError;
  }
  // Rows the file does not have keep their present table entries, and lines after the sixteenth
  // row are ignored.
  for (size_t row = 0; row < 16 && row + 1 < lines.size(); ++row) {
    const std::string content = lines[row + 1].substr(0, lines[row + 1].find('!'));
    for (size_t k = 0; k < 16; ++k) {
      // Each cell takes three characters, two digits and a separator. The second cell of row 10,
      // at offset 3, sets table_[0xA1].
      const size_t at = k * 3;
      unsigned value = 0;
      if (at < content.size() && std::sscanf(content.c_str() + at, "%x ", &value) == 1) {
        table_[row * 16 + k] = static_cast<unsigned char>(value);
      }
    }
  }
  return 0;
}

// A consonant opens a column and the marks after it are written into that column's above or below
// byte. For 0xA1 0xD1 0xE8, 0xD1 goes above the consonant, then 0xE8 replaces it with the code for
// the combination 0x80: one column, two marks counted.
std::string ThaiLayout::thai3ln(const std::string& line) const {
  ThreeLines out;
  for (int i = 0; i < options_.indent; ++i) out.column(' ', ' ', ' ');
  bool afterConsonant = false;
  unsigned pendingVowel = 0;
  int marks = 0;
  Compensation comp(line, options_.trigger);
  for (size_t i = 0; i < line.size(); ++i) {
    for (int n = comp.at(i, &marks); n > 0; --n) out.column(' ', options_.compensation, ' ');
    const unsigned c = static_cast<unsigned char>(line[i]);
    const unsigned next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
    // back() on an empty string is undefined, so marks are attached only when a column exists.
    const bool hasColumn = !out.base.empty();
    if (isBelowVowel(c)) {
      if (afterConsonant && hasColumn) {
        out.below.back() = static_cast<char>(code(static_cast<unsigned char>(c)));
        // The column stays open only for a tone mark or sign that follows at once; a second vowel
        // gets a column of its own.
        afterConsonant = isToneOrSign(next);
        ++marks;
      } else {
        out.column(' ', static_cast<char>(code(static_cast<unsigned char>(c))), ' ');
      }
    } else if (isAboveVowel(c)) {
      if (afterConsonant && hasColumn) {
        out.above.back() = static_cast<char>(code(static_cast<unsigned char>(c)));
        afterConsonant = isToneOrSign(next);
      } else if (!isToneMark(next)) {
        // Before a tone mark nothing is printed here, because the mark's own column will show the
        // combined form. 0xEC is not a tone mark: it has no combination with most vowels, so the
        // vowel is printed by itself.
        out.column(' ', static_cast<char>(code(static_cast<unsigned char>(c))), ' ');
      }
      pendingVowel = c;
      ++marks;
    } else if (isOtherAboveMark(c)) {
      const unsigned char mark = pendingVowel != 0
                                     ? code(getcombine(static_cast<unsigned char>(pendingVowel),
                                                       static_cast<unsigned char>(c)))
                                     : code(static_cast<unsigned char>(c));
      // A vowel combines with one mark only; the next mark is printed in its plain form.
      pendingVowel = 0;
      if (afterConsonant && hasColumn) {
        out.above.back() = static_cast<char>(mark);
        afterConsonant = false;
      } else {
        out.column(' ', static_cast<char>(mark), ' ');
      }
      ++marks;
    } else {
      if (c == '\t' || c == '\r' || c == '\n') {
        // Going into all three strings keeps tabs aligned and gives each line its own line end.
        out.column(static_cast<char>(c), static_cast<char>(c), static_cast<char>(c), c == '\n');
      } else if (c == '\f') {
        // Only the last of the three lines carries the form feed; in the first two it would eject
        // the page before the base and below lines were printed.
        out.column('\n', '\n', '\f', true);
      } else if (c == 0x80) {
        const char k = static_cast<char>(code(0x80));
        out.column(k, k, k);
      } else {
        out.column(' ', static_cast<char>(code(static_cast<unsigned char>(c))), ' ');
      }
      afterConsonant = isConsonant(c);
      pendingVowel = 0;
    }
  }
  // A trigger that ends with the last byte falls due after the loop, which has no position for it.
  for (int n = comp.at(line.size(), &marks); n > 0; --n) out.column(' ', options_.compensation, ' ');
  return out.above + out.base + out.below;
}

std::string ThaiLayout::thai1ln(const std::string& line) const {
  // The indent is cut to one less than the line buffer, the same limit the other bytes keep to.
  std::string out(static_cast<size_t>(options_.indent) < kLineSize ? options_.indent : kLineSize - 1, ' ');
  bool afterConsonant = false;
  int marks = 0;
  Compensation comp(line, options_.trigger);
  for (size_t i = 0; i < line.size(); ++i) {
    for (int n = comp.at(i, &marks); n > 0; --n) {
      if (out.size() + 1 < kLineSize) out.push_back(options_.compensation);
    }
    const unsigned c = static_cast<unsigned char>(line[i]);
    const unsigned next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
    // Nothing is combined or moved here: every byte goes out in input order through the code
    // table. The classes serve only to count the marks that sit on a consonant, for the fillers
    // after the trigger.
    if (isBelowVowel(c) || isAboveVowel(c)) {
      if (afterConsonant) {
        ++marks;
        afterConsonant = isToneOrSign(next);
      }
    } else if (isOtherAboveMark(c)) {
      if (afterConsonant) {
        ++marks;
        afterConsonant = false;
      }
    } else {
      afterConsonant = isConsonant(c);
    }
    const bool lineEnd = c == '\n' || c == '\f';
    // Bytes past the limit are dropped, but a line feed or form feed is still added, so a cut line
    // keeps its end.
    if (lineEnd || out.size() + 1 < kLineSize) out.push_back(static_cast<char>(code(static_cast<unsigned char>(c))));
  }
  for (int n = comp.at(line.size(), &marks); n > 0; --n) {
    if (out.size() + 1 < kLineSize) out.push_back(options_.compensation);
  }
  return out;
}

void ThaiLayout::process(std::FILE* in, std::FILE* out) const {
  std::string line;
  int c;
  auto flush = [&]() {
    // Each piece is laid out by itself: no open consonant, pending vowel or mark count carries
    // over to the next one.
    const std::string printed = options_.oneLine ? thai1ln(line) : thai3ln(line);
    std::fwrite(printed.data(), 1, printed.size(), out);
    line.clear();
  };
  // Fgets: a line ends after a line feed or a form feed (kept), after 1024
  // bytes, at a zero byte or at the end of the input.
  while ((c = std::getc(in)) != EOF) {
    // The zero byte is dropped. It flushes even an empty line, which then prints just the indent.
    if (c == 0) {
      flush();
      continue;
    }
    line.push_back(static_cast<char>(c));
    if (c == '\n' || c == '\f' || line.size() == kLineSize) flush();
  }
  if (!line.empty()) flush();
}

}  // namespace kolvane
