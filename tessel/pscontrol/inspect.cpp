// File type guessing and the header scanners of CID-keyed fonts and CMaps.
#include "tessel/pscontrol/inspect.h"

#include <cctype>
#include <cstring>

#include "tessel/foundation/buffer.h"
#include "tessel/foundation/reader.h"

namespace tessel {

namespace {

// Guesses a font file's type from its extension and first bytes, and reads the resource name and
// CID system entries from font and CMap headers. GetInfo works line by line with the Extract
// helpers and succeeds only when all four entries were seen. GetCIDProps and GetCMapProps work
// token by token with the Read helpers, whose int exceptions pass through to the caller. These
// scans record what they have seen in a bit mask and stop once it is full.
constexpr unsigned kTypeProbeBytes = 1024;

bool startsWith(const string& text, const char* prefix) {
  return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

string stripBlanks(const string& line) { return string(line.strip(string::Both, ' ')); }

// The text of a token as a string (NUL bytes read as 0x02).
string tokenText(const PSScanner::psToken& tok) { return tok.text.getstring(); }

bool tokenIs(const PSScanner::psToken& tok, const char* word) {
  return tok.text.compare(lstring(word), 0, lstring::all) == 0;
}

}  // namespace

// For ttf, pfa and pfb the extension decides which signature is tested, and a mismatch is final: a
// .pfa file that begins with %!PS-TrueTypeFont is unknown, not Type 42. Only other extensions
// reach the content tests further down.
int GetFontType(file& f) {
  long start = f.readpos();
  unsigned char data[kTypeProbeBytes + 1];
  if (f.blockread(data, kTypeProbeBytes) < kTypeProbeBytes) return kUnknownFile;
  f.setreadpos(start);
  // Ends the probe for strstr, which would otherwise run past the array when the 1024 bytes hold
  // no zero.
  data[kTypeProbeBytes] = 0;

  string ext = lowcase(f.name().ext());
  const char* bytes = reinterpret_cast<const char*>(data);
  if (std::strcmp(ext.c_str(), "ttf") == 0) {
    bool sfnt = std::memcmp(data, "\0\1\0\0", 4) == 0 || std::memcmp(data, "true", 4) == 0;
    return sfnt ? kTrueTypeFile : kUnknownFile;
  }
  if (std::strcmp(ext.c_str(), "pfa") == 0)
    return std::memcmp(data, "%!PS-AdobeFont", 14) == 0 ? kType1PFA : kUnknownFile;
  if (std::strcmp(ext.c_str(), "pfb") == 0)
    return data[0] == 0x80 && data[1] == 0x01 ? kType1PFB : kUnknownFile;
  if (std::memcmp(data, "%!PS-TrueTypeFont", 17) == 0) return kType42File;
  // The searches stop at the first zero byte, as a C-string search does.
  if (std::strstr(bytes, "%%BeginResource: CIDFont")) return kCIDFontFile;
  if (std::strstr(bytes, "%%BeginResource: CMap")) return kCMapFile;
  return kUnknownFile;
}

// Takes the text between the first opening parenthesis at or after start and the one that balances
// it. For "/Ordering (Japan1) def" and start 10, begin is 11 and end 17, giving Japan1; "(a(b)c)"
// gives a(b)c. An unclosed string runs to the end of the line.
string ExtractPSString(string line, long start) {
  int open = line.find('(', static_cast<unsigned>(start));
  if (open < 0) return string("");
  const char* text = line.c_str();
  unsigned begin = static_cast<unsigned>(open) + 1;
  unsigned end = begin;
  int depth = 1;
  for (; text[end]; ++end) {
    if (text[end] == '(') ++depth;
    else if (text[end] == ')' && --depth == 0) break;
  }
  return string(text, begin, end - begin);
}

string ExtractPSToken(string line, long start) {
  const char* text = line.c_str();
  long n = static_cast<long>(line.length());
  long i = start;
  while (i < n && static_cast<signed char>(text[i]) <= 32) ++i;
  // Bytes from 0x80 up are negative as signed char, so they end a token here just as blanks do.
  long j = i;
  while (j < n && static_cast<signed char>(text[j]) > 32) ++j;
  if (i >= n) return string("");
  return string(text, static_cast<unsigned>(i), static_cast<unsigned>(j - i));
}

string ExtractPSName(string line, long start) {
  const char* text = line.c_str();
  long n = static_cast<long>(line.length());
  long i = start;
  while (i < n && static_cast<signed char>(text[i]) < '!') ++i;
  // A value that is not a literal name gives an empty string. GetInfo still counts the entry as
  // seen, so a caller has to test the name for emptiness itself.
  if (i >= n || text[i] != '/') return string("");
  long j = ++i;
  while (j < n && static_cast<signed char>(text[j]) >= '!') ++j;
  return string(text, static_cast<unsigned>(i), static_cast<unsigned>(j - i));
}

int GetInfo(file f, string& registry, string& ordering, string& supplement, string& name,
            const string key) {
  linereader lines(f);
  int found = 0;
  while (!lines.atEnd()) {
    string line = stripBlanks(lines.readline());
    if (startsWith(line, "/Registry")) {
      registry = ExtractPSString(line, 10);
      found |= 1;
    } else if (startsWith(line, "/Ordering")) {
      ordering = ExtractPSString(line, 10);
      found |= 2;
    } else if (startsWith(line, "/Supplement")) {
      supplement = ExtractPSToken(line, 12);
      found |= 4;
    } else if (startsWith(line, key.c_str())) {
      name = ExtractPSName(line, static_cast<long>(key.length()));
      found |= 8;
    }
    // 15 is 1 + 2 + 4 + 8, all four entries in whatever order they came. Until then a repeated
    // entry overwrites the earlier value.
    if (found == 15) return 1;
  }
  return 0;
}

int GetCMapInfo(file f, string& registry, string& ordering, string& supplement, string& name) {
  return GetInfo(f, registry, ordering, supplement, name, string("/CMapName"));
}

int GetCIDInfo(file f, string& registry, string& ordering, string& supplement, string& name) {
  return GetInfo(f, registry, ordering, supplement, name, string("/CIDFontName"));
}

string ReadUpToThreeHashes(RWDataStream* stream) {
  buffer answer(2048, 2048, static_cast<unsigned>(-1));
  int hashes = 0;
  while (hashes < 3) {
    int c = stream->read();
    if (c < 0) break;
    answer.append(static_cast<unsigned char>(c));
    // Only an unbroken run counts: after "##x" the count is back to 0 and three more are needed.
    hashes = c == '#' ? hashes + 1 : 0;
  }
  return string(answer.length(), answer.data());
}

void ReadName(PSScanner& scanner, string& out) {
  PSScanner::psToken tok;
  // The scanner delivers the slash and the name as two tokens. The cast matters to callers: a
  // handler for int does not catch an enum value.
  if (scanner.getToken(tok) != PSScanner::Slash) throw static_cast<int>(kNameExpected);
  if (scanner.getToken(tok) != PSScanner::Name) throw static_cast<int>(kSlashWithoutName);
  out = tokenText(tok);
}

void ReadInteger(PSScanner& scanner, int& out) {
  PSScanner::psToken tok;
  if (scanner.getToken(tok) != PSScanner::Integer) throw static_cast<int>(kIntegerExpected);
  out = tok.ival;
}

void ReadString(PSScanner& scanner, string& out) {
  PSScanner::psToken tok;
  if (scanner.getToken(tok) != PSScanner::String) throw static_cast<int>(kStringExpected);
  out = tokenText(tok);
}

void GetCIDProps(filename& name, string& cidFontName, string& registry, string& ordering,
                 int& supplement, string& notice) {
  PSScanner scanner(name);
  PSScanner::psToken tok;
  PSScanner::TokenType previous = PSScanner::EndOfInput;
  int found = 0;
  while (found != 31) {
    PSScanner::TokenType type = scanner.getToken(tok);
    if (type == PSScanner::EndOfInput) break;
    // The font's data follows StartData, so scanning stops there even with entries still missing;
    // their outputs keep the caller's values.
    if (type == PSScanner::Name && tokenIs(tok, "StartData")) break;
    if (type == PSScanner::Name && previous == PSScanner::Slash) {
      if (tokenIs(tok, "CIDFontName")) { ReadName(scanner, cidFontName); found |= 1; }
      else if (tokenIs(tok, "Registry")) { ReadString(scanner, registry); found |= 2; }
      else if (tokenIs(tok, "Ordering")) { ReadString(scanner, ordering); found |= 4; }
      else if (tokenIs(tok, "Supplement")) { ReadInteger(scanner, supplement); found |= 8; }
      else if (tokenIs(tok, "Notice")) { ReadString(scanner, notice); found |= 16; }
    }
    // This is the key's type, not that of the value just read, so the token after a value is never
    // taken for a key without its own slash.
    previous = type;
  }
}

void GetCMapProps(filename& name, string& cmapName, string& registry, string& ordering,
                  int& supplement, string& copyright) {
  {
    PSScanner scanner(name);
    PSScanner::psToken tok;
    PSScanner::TokenType previous = PSScanner::EndOfInput;
    int found = 0;
    while (found != 15) {
      PSScanner::TokenType type = scanner.getToken(tok);
      if (type == PSScanner::EndOfInput) break;
      if (type == PSScanner::Name && previous == PSScanner::Slash) {
        if (tokenIs(tok, "CMapName")) { ReadName(scanner, cmapName); found |= 1; }
        else if (tokenIs(tok, "Registry")) { ReadString(scanner, registry); found |= 2; }
        else if (tokenIs(tok, "Ordering")) { ReadString(scanner, ordering); found |= 4; }
        else if (tokenIs(tok, "Supplement")) { ReadInteger(scanner, supplement); found |= 8; }
      }
      previous = type;
    }
  }
  buffer text(1000, 80, static_cast<unsigned>(-1));
  linereader lines(name);
  while (!lines.atEnd()) {
    string line = lines.readline();
    if (!startsWith(line, "%%Copyright:")) continue;
    string rest = stripBlanks(line.substr(12));
    text.append(reinterpret_cast<const unsigned char*>(rest.c_str()), rest.length());
    text.append(reinterpret_cast<const unsigned char*>("\r\n"), 2);
  }
  copyright = string(text.length(), text.data());
}

}  // namespace tessel
