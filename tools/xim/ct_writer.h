/* Building ".ct" code tables from (key, candidate) pairs; the reader is
 * xim/core/code_table.h, which documents the layout. */
#ifndef TOOLS_XIM_CT_WRITER_H
#define TOOLS_XIM_CT_WRITER_H

#include <map>
#include <string>
#include <vector>

namespace ximtools {

struct CtEntry {
  std::string key;        // 7-bit characters, first one 0x20..0x7F
  std::string candidate;  // bytes in the engine's code set, no NUL
};

struct CtSource {
  std::vector<CtEntry> entries;            // in the order candidates are offered
  std::map<char, std::string> preedit;     // preedit text of a first character (default: itself)
};

// Parses the text form: "# ..." comments, "%preedit C TEXT", "KEY<TAB>CANDIDATE".
// Returns false with "line N: reason" in *error.
bool parse_ct_source(const std::string& text, CtSource* out, std::string* error);
// Sorted by first character and key rest, stable for equal keys.
bool build_code_table(const CtSource& source, std::vector<unsigned char>* out, std::string* error);

}  // namespace ximtools

#endif
