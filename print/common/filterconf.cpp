// Configuration files of the bitmap filters: line reader and grammar.
#include "print/common/filterconf.h"

#include <cctype>
#include <cstring>

namespace pfont {

bool get_line(std::FILE* in, std::string* line, bool* tooLong) {
  line->clear();
  *tooLong = false;
  int c = std::getc(in);
  if (c == EOF || c == '\n') return false;
  while (c != EOF && c != '\n') {
    // Characters beyond the limit are still consumed, so the next call starts on a new line and
    // not in the middle of this one.
    if (line->size() < static_cast<size_t>(kMaxConfigLine)) {
      line->push_back(static_cast<char>(c));
    } else {
      *tooLong = true;
    }
    c = std::getc(in);
  }
  // The "\n" of the format skips every following white-space character.
  while ((c = std::getc(in)) != EOF && std::isspace(c)) {
  }
  // This character begins the next line, so it goes back to the stream.
  if (c != EOF) std::ungetc(c, in);
  return true;
}

void parse_config(std::FILE* in, const ConfigRules& rules, CodeRanges* ranges,
                  GlyphPlanes* fonts, std::FILE* err) {
  int plane = 1;
  bool fontSection = false;
  std::string line;
  bool tooLong = false;
  while (get_line(in, &line, &tooLong)) {
    if (tooLong) {
      std::fprintf(err, "Error in config file: line longer than %d characters\n",
                   kMaxConfigLine);
      continue;
    }
    const char* text = line.c_str();
    unsigned low = 0, high = 0;
    if (text[0] == '#') continue;
    if (std::strncmp(text, "PLANE", 5) == 0) {
      int number = 0;
      if (std::sscanf(text, "PLANE %d", &number) == 1) {
        // A wrong number is kept on purpose of the later checks: ranges and fonts that follow are
        // reported instead of landing in the previous plane. A PLANE line without a number leaves
        // the plane unchanged.
        plane = number;
        if (plane < 0 || plane >= kPlaneCount) std::fprintf(err, "Wrong Plane Number: %d\n", plane);
      }
      continue;
    }
    if (line == "ACCEPT CODE RANGE:") {
      fontSection = false;
      continue;
    }
    if (line == "FONT FILES:") {
      fontSection = true;
      continue;
    }
    // Tested before the font section, so a line of this form is a range even under FONT FILES.
    if (std::sscanf(text, "0x%x - 0x%x", &low, &high) == 2) {
      // This test must come before count[plane] is read, and highestRangePlane must stay below
      // kRangePlanes, or the index leaves the array.
      if (plane < 1 || plane > rules.highestRangePlane) {
        std::fprintf(err, "Wrong Plane Number: %d\n", plane);
      } else if (ranges->count[plane] == kMaxRanges) {
        std::fprintf(err, "Too many code ranges for plane %d: %s\n", plane, text);
      } else {
        CodeRange& r = ranges->range[plane][ranges->count[plane]++];
        // With range bits 0x8080, a configured 0x2121 is stored as 0xA1A1, the form in which
        // in_code_range compares it.
        r.low = low | rules.rangeBits;
        r.high = high | rules.rangeBits;
      }
      continue;
    }
    if (fontSection) {
      // Plane 0 may have a font although it takes no ranges.
      if (plane < 0 || plane >= kPlaneCount) {
        std::fprintf(err, "Wrong Plane Number: %d\n", plane);
      } else if (!fonts->setFontPath(plane, text)) {
        std::fprintf(err, "Font path longer than %d characters: %s\n", kFontPathSize - 1, text);
      }
      continue;
    }
    std::fprintf(err, "Error in config file: %s\n", text);
  }
}

bool in_code_range(const unsigned char* bytes, int length, int plane, const CodeRanges& ranges) {
  if (plane == 0) return true;
  // A plane without ranges accepts nothing, and the length test protects the read of bytes[length
  // - 2].
  if (plane < 0 || plane >= kRangePlanes || ranges.count[plane] == 0 || length < 2) return false;
  // Leading bytes are ignored: 8E A2 A4 40 gives 0xA440. Both ends of a range are inclusive, and
  // one with low above high matches nothing.
  const uint32_t value = static_cast<uint32_t>(bytes[length - 2]) << 8 | bytes[length - 1];
  for (int i = 0; i < ranges.count[plane]; ++i) {
    if (ranges.range[plane][i].low <= value && value <= ranges.range[plane][i].high) return true;
  }
  return false;
}

}  // namespace pfont
