// Printer configuration files of the bitmap filters ("<name>.<printer>.conf"
// under /usr/lib/lp/files): code ranges the printer prints by itself, per
// plane, and the PCF font of each plane.
//
//   # comment
//   PLANE <n>               current plane (initially 1)
//   ACCEPT CODE RANGE:      following unknown lines are errors
//   FONT FILES:             following unknown lines are font paths
//   0x<low> - 0x<high>      a code range of the current plane
#ifndef PRINT_COMMON_FILTERCONF_H
#define PRINT_COMMON_FILTERCONF_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "print/common/pcf.h"

namespace pfont {

constexpr int kRangePlanes = 3;      // planes 0 to 2; only 1 and 2 are filled
constexpr int kMaxRanges = 24;       // per plane
constexpr int kMaxConfigLine = 131;  // characters of one configuration line

struct CodeRange {
  uint32_t low, high;
};

struct CodeRanges {
  int count[kRangePlanes] = {0, 0, 0};
  CodeRange range[kRangePlanes][kMaxRanges] = {};
};

struct ConfigRules {
  int highestRangePlane = 2;    // planes 1 to this one take ranges
  uint32_t rangeBits = 0x8080;  // ORed into both ends of every range
};

// Reads one line the way "%[^\n]\n" does: blank lines and the leading white
// space of the lines after the first are skipped. False at the end of input
// (or when the file begins with an empty line). A longer line than the limit
// is consumed and reported through *tooLong.
bool get_line(std::FILE* in, std::string* line, bool* tooLong);

// Parses a configuration file into ranges and font paths; messages go to err.
void parse_config(std::FILE* in, const ConfigRules& rules, CodeRanges* ranges,
                  GlyphPlanes* fonts, std::FILE* err = stderr);

// Whether the last two bytes of a multi-byte character lie in an accepted
// range of its plane (plane 0 is always accepted).
bool in_code_range(const unsigned char* bytes, int length, int plane, const CodeRanges& ranges);

}  // namespace pfont

#endif
