/* The per-locale files of the conversion-server client: their search under
 * "MRVPATH", "$HOME/.mrv" and "/usr/lib/mrv", and the server table,
 * connection, settings and keyword formats. */
#ifndef CS_MORVANE_CONFIG_H
#define CS_MORVANE_CONFIG_H

#include <cstring>
#include <string>
#include <vector>

#include "cs/morvane.h"
#include "cs/records.h"

namespace morvane {

enum FileKind { kServerTable = 0, kConnections = 1, kSettings = 2, kKeywords = 3, kKeyBindings = 4 };

// The roots read from the environment at each open.
void readSearchRoots();
// The path of a file for a server (empty name for the server table); 0, or
// 0x7FFF when no root holds it.
int buildPath(FileKind kind, const std::string& server, std::string* path);
// A whole file; 0, 0x7FFF when unreadable, 5 when memory ran out.
int readFile(FileKind kind, const std::string& server, std::string* contents);

// "0b101", "0x1F", "017", "12": the number a token starts with.
long readNumber(const std::string& token);

// The name of a server-table entry, which fills its field unterminated
// when it has eight characters.
inline std::string entryName(const ci_cstab_entry& e) {
  return std::string(e.name, strnlen(e.name, sizeof e.name));
}

struct ServerTable {
  int default_id = 0;
  std::vector<ci_cstab_entry> entries;
};
// 0, 1 for an empty table, 0x7FFF for a missing file.
int readServerTable(ServerTable* table);

// The connection lines of a server's csdef file, in order; 0x7FFF when the
// file is missing.
int readConnections(const std::string& server, std::vector<cs_def>* lines);
// One csdef line; false when it is skipped.
bool parseConnectionLine(const std::string& line, cs_def* def);

// The settings of a server's config file (none when it is missing).
std::vector<cs_modeinfo> readSettings(const std::string& server);
bool parseSettingLine(const std::string& line, cs_modeinfo* setting);

struct Keyword {
  int code;
  std::string name;  // upper case
};
// The keyword table of a server (empty when the file is missing).
std::vector<Keyword> readKeywords(const std::string& server);
// The code of a function name, 0 when unknown.
int keywordCode(const std::vector<Keyword>& table, const std::string& name);

std::string upper(std::string s);
std::vector<std::string> tokens(const std::string& line, const char* separators);
std::vector<std::string> lines(const std::string& contents);

}  // namespace morvane

#endif
