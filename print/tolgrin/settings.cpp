// Command line of the GBK filter.
#include "print/tolgrin/settings.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace tolgrin {

namespace {

// The value of a size such as "4", "0.5i", "4m", "2.5c" in inches, or a
// negative value for an unknown unit.
float parseSize(const char* text) {
  // atof stops by itself at the unit letter, so the scan below only has to find where the number
  // ends. Text without a number gives 0, and read_options refuses it together with the negative
  // result of an unknown unit.
  const float value = static_cast<float>(std::atof(text));
  const char* unit = text;
  while (std::isdigit(static_cast<unsigned char>(*unit)) || *unit == '.') ++unit;
  switch (*unit) {
    case '\0':
    case 'i': return value;
    case 'm': return value / 25.4f;
    case 'c': return value / 2.54f;
    default: return -1;
  }
}

// "<n>" followed by its unit letter (or none); false for a missing number.
bool splitNumber(const char* text, int* n, char* unit) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // No digits leaves end at text. The upper limit keeps the value within an int, and also the
  // later paper_length * 72, at most 7200000.
  if (end == text || value < 0 || value > 100000) return false;
  *n = static_cast<int>(value);
  *unit = *end;
  // At most one character may follow the digits: "11i" passes, "11in" does not.
  return *end == '\0' || end[1] == '\0';
}

// getsubopt moves text past each comma and writes terminators into the argument, so text must be
// writable. Values stored before a bad suboption stay in s.
bool subOptions(char* text, Settings* s) {
  char* const tokens[] = {const_cast<char*>("length"), const_cast<char*>("width"), nullptr};
  while (*text != '\0') {
    char* value = nullptr;
    const int which = getsubopt(&text, tokens, &value);
    int n = 0;
    char unit = 0;
    if (which < 0 || value == nullptr || !splitNumber(value, &n, &unit)) return false;
    if (which == 0) {
      if (unit == 'i') {
        s->paper_length = n;
      } else if (unit == 'c') {
        // Whole inches, the fraction dropped: 28c is 11.02 inches and gives 11.
        s->paper_length = static_cast<int>(n / 2.54);
      } else if (unit == '\0') {
        // A bare number counts lines. Once line_cnt is nonzero, page_full_after_line no longer
        // looks at paper_length.
        s->line_cnt = n;
        s->paper_length = n;
      } else {
        return false;
      }
    } else {
      if (unit == 'i') {
        s->paper_width = n;
      } else if (unit == 'c') {
        s->paper_width = static_cast<int>(n / 2.54);
      } else {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void usage(std::FILE* out) {
  std::fputs("usage: penvraps  [-r] [-B|[-T [-t S|F|K|H] [-s <n>[i]|<n>m|<n>c] \n"
             "\t\t[-p A3|A4|A5|B5|USLtr|USLgl] \n"
             "\t\t[-o length=<n>i|<n>c|<n> [,width=<n>i|<n>c]]\n"
             "\t\t [filename]\n",
             out);
}

bool read_options(int argc, char** argv, Settings* s, std::FILE* err) {
  // The order must match the rows of paperinfo, because the index found here becomes paper_type.
  static const char* const papers[] = {"A4", "A3", "A5", "B5", "USLtr", "USLgl"};
  optind = 0;  // a fresh scan (tests read several command lines)
  opterr = 0;
  int c;
  // "+": stop at the first operand, as SVR4 getopt does.
  while ((c = getopt(argc, argv, "+hrBTt:s:p:o:")) != -1) {
    switch (c) {
      case 'r':
        s->filterName = "rotate";
        s->rotate_flag = 1;
        break;
      case 'B':
        s->bitmap_flag = 1;
        s->truetype_flag = 0;
        break;
      case 'T':
        s->truetype_flag = 1;
        s->bitmap_flag = 0;
        break;
      case 't': {
        // Options act in order: -t and -s are refused after -B, until a -T switches outlines on
        // again.
        if (!s->truetype_flag) return false;
        const char* styles = "SFKH";
        const char* at = std::strchr(styles, optarg[0]);
        // strchr also finds the terminating null, so an empty argument would index past kStyleOf
        // without this test.
        if (optarg[0] == '\0' || at == nullptr) return false;
        static const int kStyleOf[] = {kSong, kFangsong, kKai, kHei};
        s->font_style = kStyleOf[at - styles];
        break;
      }
      case 's': {
        if (!s->truetype_flag) return false;
        const float inches = parseSize(optarg);
        if (inches <= 0) return false;
        const float points = inches * 72;
        // The upper bound leaves room for fractions: 1000.5 points passes, 1001 does not.
        if (points < kMinCharPoints || points >= kMaxCharPoints + 1) {
          std::fprintf(err, "character size out of range (%d to %d points): %s\n", kMinCharPoints,
                       kMaxCharPoints, optarg);
          return false;
        }
        s->char_size = inches;
        break;
      }
      case 'p': {
        bool found = false;
        for (int i = 0; i < 6; ++i) {
          if (std::strcmp(optarg, papers[i]) == 0) {
            s->paper_type = i;
            found = true;
          }
        }
        if (!found) return false;
        break;
      }
      case 'o':
        if (!subOptions(optarg, s)) return false;
        break;
      default:  // -h, unknown options, missing values
        return false;
    }
  }
  if (optind < argc) s->operand = argv[optind];
  return true;
}

bool page_full_after_line(const Settings& settings, const PaperInfo& paper, int y, int* lines) {
  if (settings.line_cnt != 0) return ++*lines >= settings.line_cnt;
  // On A4 the first line is at 750: a length of 5 inches fills the page at y = 390, while 11
  // inches reaches below zero, so the margin of 60 decides.
  return !(y > paper.firstY - settings.paper_length * 72) || y <= 60;
}

}  // namespace tolgrin
