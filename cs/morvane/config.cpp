/* The per-locale files of the conversion-server client and the four small
 * text formats: server table (cstab), connection lines (csdef), settings
 * (config) and function names (keyword). */
#include "cs/morvane/config.h"

#include <netdb.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "kit/regular_file.h"
#include "kit/root.h"

namespace morvane {
namespace {

// Applies to roots and to finished paths. Longer ones are skipped, not cut, since a shortened path
// could name another file.
constexpr std::size_t kMaxPath = 255;
// Indexed by FileKind, so the order must match that enumeration. The leading slash joins the name
// to the server's directory.
const char* const kFileNames[] = {"/cstab", "/csdef", "/config", "/keyword", "/keybind"};

// In order of preference: the first root that has a file wins.
std::vector<std::string> gRoots;

// An environment value as a root, or "" when absent or too long for a path.
std::string boundedEnv(const char* name, const char* suffix) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  std::string root = value;
  root += suffix;
  return root.size() > kMaxPath ? std::string{} : root;
}

// The null argument only queries the locale. A program that has not called setlocale runs in the
// "C" locale, so its files are looked for in a directory named C.
std::string localeName() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr && *name != '\0' ? name : "ja";
}

bool startsComment(const std::string& token) { return !token.empty() && token[0] == '#'; }

// Copies at most capacity - 1 bytes and the terminator.
void copyField(char* field, std::size_t capacity, const std::string& value) {
  std::size_t n = std::min(value.size(), capacity - 1);
  std::memcpy(field, value.data(), n);
  field[n] = '\0';
}

}  // namespace

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for negative values, which bytes above 127 have where
  // char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A run of separators counts as one, so no token is empty and callers may look at a token's first
// character untested. With " \t,/" the line "RPC/hostA, 100 1" gives RPC, hostA, 100 and 1.
std::vector<std::string> tokens(const std::string& line, const char* separators) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(separators, at);
    if (at == std::string::npos) break;
    std::size_t end = line.find_first_of(separators, at);
    out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end;
  }
  return out;
}

std::vector<std::string> lines(const std::string& contents) {
  std::vector<std::string> out;
  std::istringstream in(contents);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Starts from an empty list, so calling it again picks up a changed environment without doubling
// roots. The system directory is added in any case, so the list is not empty afterwards.
void readSearchRoots() {
  gRoots.clear();
  if (std::string r = boundedEnv("MRVPATH", ""); !r.empty()) gRoots.push_back(r);
  if (std::string r = boundedEnv("HOME", "/.mrv"); std::getenv("HOME") != nullptr && !r.empty())
    gRoots.push_back(r);
  gRoots.push_back(kit::rooted("/usr/lib/mrv"));
}

int buildPath(FileKind kind, const std::string& server, std::string* path) {
  if (gRoots.empty()) readSearchRoots();
  // The server name is cut to 8 bytes. An empty one, as used for the server table, gives
  // "/ja//cstab", where the doubled slash counts as one.
  std::string tail = "/" + localeName() + "/" + server.substr(0, 8) + kFileNames[kind];
  for (const std::string& root : gRoots) {
    std::string candidate = root + tail;
    if (candidate.size() > kMaxPath) continue;
    struct stat st;
    // Tests only that something exists there. If readFile then cannot open it, later roots are not
    // tried.
    if (stat(candidate.c_str(), &st) == 0) {
      *path = candidate;
      return CS_OK;
    }
  }
  return CS_FILE_MISSING;
}

// Failures other than a lack of memory are reported as a missing file. The output is untouched
// when the file cannot be found or opened.
int readFile(FileKind kind, const std::string& server, std::string* contents) {
  std::string path;
  if (buildPath(kind, server, &path) != CS_OK) return CS_FILE_MISSING;
  std::FILE* in = kit::fopenRegularFile(path.c_str());
  if (in == nullptr) return CS_FILE_MISSING;
  contents->clear();
  char block[4096];
  size_t got;
  try {
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) contents->append(block, got);
  } catch (const std::bad_alloc&) {
    std::fclose(in);
    return CS_NO_MEMORY;
  }
  // Asked before the close, after which the stream may no longer be used. A partly read file
  // counts as missing.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return CS_FILE_MISSING;
  // A zero byte ends the file.
  contents->resize(std::strlen(contents->c_str()));
  return CS_OK;
}

// "0b101" gives 5, "0x1F" 31 and "010" 8, since base 0 lets strtol judge by the prefix. Reading
// stops at the first character that does not fit, and text without digits gives 0.
long readNumber(const std::string& token) {
  if (token.rfind("0b", 0) == 0) {
    long value = 0;
    for (std::size_t i = 2; i < token.size() && (token[i] == '0' || token[i] == '1'); ++i)
      value = value * 2 + (token[i] - '0');
    return value;
  }
  return std::strtol(token.c_str(), nullptr, 0);
}

int readServerTable(ServerTable* table) {
  std::string contents;
  int status = readFile(kServerTable, "", &contents);
  if (status != CS_OK) return status;
  table->entries.clear();
  std::string defaultName;
  bool haveDefault = false;
  for (const std::string& line : lines(contents)) {
    std::vector<std::string> t = tokens(line, " \t");
    if (t.size() < 2 || startsComment(t[0]) || startsComment(t[1])) continue;
    // Only noted here, because the entry it names may stand further down. With several such lines
    // the last one counts.
    if (t[0] == "default") {
      defaultName = t[1].substr(0, 8);
      haveDefault = true;
      continue;
    }
    ci_cstab_entry entry{};
    // A name that fills the field has no terminator, so readers must bound their access, as the
    // strncmp below and copyName do.
    std::memcpy(entry.name, t[0].data(), std::min(t[0].size(), sizeof entry.name));
    entry.id = static_cast<int>(readNumber(t[1]));
    table->entries.push_back(entry);
  }
  // CS_OK therefore promises at least one entry, which the front() below needs.
  if (table->entries.empty()) return CS_NO_SERVER_ENTRY;
  // The first entry stays the default when no default line is given or its name matches no entry.
  table->default_id = table->entries.front().id;
  if (haveDefault) {
    for (const ci_cstab_entry& e : table->entries) {
      if (std::strncmp(e.name, defaultName.c_str(), 8) == 0) {
        table->default_id = e.id;
        break;
      }
    }
  }
  return CS_OK;
}

// Overwrites the output even for some lines it rejects, so it may be used only on true. "IPC hostA
// TCP 5000" gives number1 1 and number2 5000; with UDP number1 is 2.
bool parseConnectionLine(const std::string& line, cs_def* def) {
  std::vector<std::string> t = tokens(line, " \t,/");
  if (t.size() < 3) return false;
  // A comment mark at the start of any token discards the whole line, while the other formats look
  // at the first two tokens only.
  for (const std::string& token : t)
    if (startsComment(token)) return false;
  *def = cs_def{};
  copyField(def->host, sizeof def->host, t[1]);
  if (strcasecmp(t[0].c_str(), "RPC") == 0) {
    if (t.size() < 4) return false;
    def->type = CS_CONN_RPC;
    def->number1 = static_cast<int>(readNumber(t[2]));
    def->number2 = static_cast<int>(readNumber(t[3]));
    return true;
  }
  if (strcasecmp(t[0].c_str(), "IPC") != 0) return false;
  def->type = CS_CONN_IPC;
  bool tcp = strcasecmp(t[2].c_str(), "TCP") == 0;
  if (tcp || strcasecmp(t[2].c_str(), "UDP") == 0) {
    if (t.size() < 4) return false;
    def->number1 = tcp ? 1 : 2;
    def->number2 = static_cast<int>(readNumber(t[3]));
    return true;
  }
  // Neither TCP nor UDP, so the word is taken as a service name and three tokens are enough. The
  // entry lies in storage the next lookup may overwrite, so its values are copied out at once.
  servent* service = getservbyname(t[2].c_str(), nullptr);
  if (service == nullptr) return false;
  def->number1 = service->s_proto != nullptr && std::strcmp(service->s_proto, "tcp") == 0 ? 1 : 2;
  def->number2 = service->s_port;  // as the entry holds it
  return true;
}

// Lines that do not parse are skipped, so CS_OK can come with an empty list.
int readConnections(const std::string& server, std::vector<cs_def>* out) {
  std::string contents;
  int status = readFile(kConnections, server, &contents);
  if (status != CS_OK) return status;
  out->clear();
  for (const std::string& line : lines(contents)) {
    cs_def def;
    if (parseConnectionLine(line, &def)) out->push_back(def);
  }
  return CS_OK;
}

bool parseSettingLine(const std::string& line, cs_modeinfo* setting) {
  std::vector<std::string> t = tokens(line, " \t=");
  if (t.size() < 2 || startsComment(t[0]) || startsComment(t[1])) return false;
  *setting = cs_modeinfo{};
  copyField(setting->name, sizeof setting->name, t[0]);
  const std::string& value = t[1];
  // A five-character token "abc" with its quotes yields the three letters between them, and a lone
  // quote yields an empty string.
  if (value[0] == '"') {
    // The last character (the closing quote) is dropped.
    std::string text = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string{};
    setting->kind = CS_MODEINFO_STRING;
    copyField(setting->value.string, sizeof setting->value.string, text);
    return true;
  }
  // Only a leading digit makes a number, so a bare word or a minus sign rejects the line.
  if (!std::isdigit(static_cast<unsigned char>(value[0]))) return false;
  setting->kind = CS_MODEINFO_NUMBER;
  setting->value.number = static_cast<int>(readNumber(value));
  return true;
}

// Settings are optional: an unreadable file gives an empty list, not an error.
std::vector<cs_modeinfo> readSettings(const std::string& server) {
  std::vector<cs_modeinfo> out;
  std::string contents;
  if (readFile(kSettings, server, &contents) != CS_OK) return out;
  for (const std::string& line : lines(contents)) {
    cs_modeinfo setting;
    if (parseSettingLine(line, &setting)) out.push_back(setting);
  }
  return out;
}

// Names are stored in upper case, so lookups ignore case. After "Accept 13", the line "enter
// accept" adds ENTER with code 13.
std::vector<Keyword> readKeywords(const std::string& server) {
  std::vector<Keyword> table;
  std::string contents;
  if (readFile(kKeywords, server, &contents) != CS_OK) return table;
  for (const std::string& line : lines(contents)) {
    std::vector<std::string> t = tokens(line, " \t");
    if (t.size() < 2 || startsComment(t[0]) || startsComment(t[1])) continue;
    unsigned char first = static_cast<unsigned char>(t[1][0]);
    if (std::isdigit(first)) {
      table.push_back({static_cast<int>(readNumber(t[1])), upper(t[0])});
    } else if (std::isalpha(first)) {
      // A name defined earlier in the same file.
      std::string earlier = upper(t[1]);
      auto found = std::find_if(table.begin(), table.end(),
                                [&](const Keyword& k) { return k.name == earlier; });
      // An alias for a name that is unknown, or defined only further down, is dropped.
      if (found != table.end()) table.push_back({found->code, upper(t[0])});
    }
  }
  return table;
}

// The first match wins, so repeating a name later does not redefine it. The result 0 stands for an
// unknown name.
int keywordCode(const std::vector<Keyword>& table, const std::string& name) {
  std::string wanted = upper(name);
  for (const Keyword& k : table)
    if (k.name == wanted) return k.code;
  return 0;
}

}  // namespace morvane

extern "C" {

void _ci_strlower(char* s) {
  for (; s != nullptr && *s != '\0'; ++s)
    *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

// The bytes of `characters` EUC characters: single shift 2 takes two bytes,
// single shift 3 three, other bytes with bit 7 two, the rest one.
int _ci_mbstrlen(const char* s, int characters) {
  if (s == nullptr) return 0;
  // For the bytes 'A', 0xB0, 0xA1, 'B' and two characters the result is 3. A string with fewer
  // characters gives its full length.
  int bytes = 0;
  for (int i = 0; i < characters && s[bytes] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(s[bytes]);
    // Bytes from 0x80 to 0xA0 other than the two single shifts count as one byte.
    int length = c == 0x8E ? 2 : c == 0x8F ? 3 : c >= 0xA1 ? 2 : 1;
    // Steps byte by byte so that a character cut off at the end of the string does not carry the
    // count past the terminator.
    for (int k = 0; k < length && s[bytes] != '\0'; ++k) ++bytes;
  }
  return bytes;
}

}  // extern "C"
