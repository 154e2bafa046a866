// CMap::read: the parts of a PostScript CMap resource the CID converter
// needs, parsed with the PostScript tokenizer after "begincmap".
#include <cstring>
#include <string>

#include "tessel/cid/cmap.h"
#include "tessel/foundation/psscanner.h"

namespace tessel {
namespace {

// CMap::read skips to begincmap, then walks the remaining tokens and decides what each word means
// from the kind of token just before it: a slash, a name or an integer. Tokens keeps that
// one-token memory and raises failures as CMapError. Mapping blocks append directly to the CMap's
// lists, while CIDSystemInfo parts and codespace values wait in local vectors until the input
// ends. The encoding is chosen last, because it depends on a name met along the way.
constexpr int kMaxCID = 65535;

bool is(const lstring& text, const char* word) { return text.compare(lstring(word)) == 0; }

std::string textOf(const lstring& text) { return std::string(text.data(), text.length()); }

// The token stream with the kind and text of the token before the current.
class Tokens {
 public:
  // Only references are kept, so the scanner and the file name must outlive this object.
  explicit Tokens(PSScanner& scanner, const filename& file) : scanner_(scanner), file_(file) {}

  PSScanner::TokenType next() {
    // The current token has to be saved before getToken overwrites tok. Block and key helpers
    // advance through here too, so the previous token is the last one they consumed.
    prevType_ = type_;
    prevText_ = tok.text;
    type_ = scanner_.getToken(tok);
    return type_;
  }
  PSScanner::TokenType type() const { return type_; }
  PSScanner::TokenType prevType() const { return prevType_; }
  int line() const { return scanner_.line(); }
  const lstring& prevText() const { return prevText_; }

  [[noreturn]] void fail(const std::string& message, bool withLine = true) const {
    failAt(message, withLine ? scanner_.line() : 0);
  }
  [[noreturn]] void failAt(const std::string& message, int line) const {
    throw CMapError{string(message.c_str()), file_, line};
  }
  int integer(const char* message = "integer expected") {
    if (next() != PSScanner::Integer) fail(message);
    return tok.ival;
  }
  string text(const char* message) {
    if (next() != PSScanner::String) fail(message);
    return tok.text.getstring();
  }

  PSScanner::psToken tok;

 private:
  PSScanner& scanner_;
  const filename& file_;
  PSScanner::TokenType type_ = PSScanner::EndOfInput;
  PSScanner::TokenType prevType_ = PSScanner::EndOfInput;
  lstring prevText_;
};

// Checked only when an integer comes right before the word, as in 2 beginbfchar. Reading then
// stops with an error instead of silently dropping mappings.
const char* const kNotImplemented[] = {
    "usefont",       "beginusematrix", "endusematrix",        "beginbfchar",
    "endbfchar",     "beginbfrange",   "endbfrange",          "beginnotdefchar",
    "endnotdefchar", "beginrearrangedfont", "endrearrangedfont",
};

// One code of a mapping block: a 1- to 4-byte string. False at the
// block's end keyword.
bool mappingCode(Tokens& t, const char* endWord, std::uint32_t& code, int& bytes) {
  const PSScanner::TokenType type = t.next();
  if (type == PSScanner::EndOfInput) t.fail("unexpected end of file", false);
  if (type == PSScanner::Name && is(t.tok.text, endWord)) return false;
  if (type != PSScanner::String) t.fail("string expected");
  // Four bytes is the most csvalue can fold into 32 bits without losing the leading ones.
  if (t.tok.text.length() < 1 || t.tok.text.length() > 4)
    t.fail("bad hex string: '" + textOf(t.tok.text) + "'");
  code = csvalue(t.tok.text);
  // The length is kept beside the value because <41> and <0041> both give 0x41 but are different
  // codes, and write needs the width to pad them again.
  bytes = static_cast<int>(t.tok.text.length());
  return true;
}

void rangeBlock(Tokens& t, const char* endWord, std::vector<CIDRange>& out) {
  CIDRange r;
  int highBytes = 0;
  while (mappingCode(t, endWord, r.low, r.bytes)) {
    // An end keyword is fine before a low code, but here it would leave half a range, so it is an
    // error.
    if (!mappingCode(t, endWord, r.high, highBytes)) t.fail("string expected");
    r.cid = t.integer();
    // Outside input: a range must not run backwards, and its CIDs must fit
    // the 16-bit CIDs of a CIDFont.
    if (r.low > r.high) t.fail("invalid range: low code above high code");
    // Comparing differences avoids any overflow in cid + (high - low); the checks before it keep
    // both subtractions from going below zero. With CID 65500 the room left is 35, so E000 to E023
    // passes and E000 to E024 fails.
    if (r.cid < 0 || r.cid > kMaxCID || r.high - r.low > std::uint32_t(kMaxCID - r.cid))
      t.fail("CID out of range");
    out.push_back(r);
  }
}

void charBlock(Tokens& t, std::vector<CIDChar>& out) {
  CIDChar c;
  while (mappingCode(t, "endcidchar", c.code, c.bytes)) {
    c.cid = t.integer();
    if (c.cid < 0 || c.cid > kMaxCID) t.fail("CID out of range");
    out.push_back(c);
  }
}

// One value of a codespacerange block with its string's length.
struct CodespaceValue {
  std::uint32_t code;
  int bytes;
};

// The values of the codespacerange blocks go into one list, paired into
// ranges once the whole file is read.
void codespaceBlock(Tokens& t, std::vector<CodespaceValue>& out) {
  // The count written before the begin keyword is not used; only the end keyword closes the block.
  for (;;) {
    const PSScanner::TokenType type = t.next();
    if (type == PSScanner::EndOfInput) t.fail("endcodespacerange expected", false);
    if (type == PSScanner::Name && is(t.tok.text, "endcodespacerange")) return;
    if (type != PSScanner::String || t.tok.text.length() < 1 || t.tok.text.length() > 4)
      t.fail("hex string (up to 4 bytes long) expected");
    out.push_back({csvalue(t.tok.text), static_cast<int>(t.tok.text.length())});
  }
}

// A key after a slash; the value follows.
void slashKey(Tokens& t, const lstring& name, CMap& cmap, std::vector<string>& registry,
              std::vector<string>& ordering, std::vector<int>& supplement) {
  // The three parts are collected separately, since a file may hold several records. Their
  // positions in the lists tie them together later.
  if (is(name, "Registry")) {
    registry.push_back(t.text("string expected"));
  } else if (is(name, "Ordering")) {
    ordering.push_back(t.text("string expected"));
  } else if (is(name, "Supplement")) {
    supplement.push_back(t.integer());
  } else if (is(name, "CMapName")) {
    // The value is itself a literal name, so it arrives as two tokens, a slash and then the name.
    if (t.next() != PSScanner::Slash) t.fail("slash expected");
    if (t.next() != PSScanner::Name) t.fail("name expected");
    cmap.CMapName = t.tok.text.getstring();
  } else if (is(name, "CMapVersion")) {
    const PSScanner::TokenType type = t.next();
    if (type != PSScanner::Integer && type != PSScanner::Real) t.fail("number expected");
    // Kept as text, so the number is not reformatted when it is written out.
    cmap.CMapVersion = t.tok.text.getstring();
  } else if (is(name, "CMapType")) {
    cmap.CMapType = t.integer();
  } else if (is(name, "UIDOffset")) {
    // The flag records that the key was present, which a value of 0 could not show.
    cmap.flags |= CMap::kUIDOffset;
    cmap.UIDOffset = t.integer();
  } else if (is(name, "XUID")) {
    cmap.flags |= CMap::kXUID;
    if (t.next() != PSScanner::Name || !is(t.tok.text, "[")) t.fail("'[' expected");
    // Remembered so that an array left open is reported where it starts and not at the end of the
    // file.
    const int bracketLine = t.line();
    for (;;) {
      const PSScanner::TokenType type = t.next();
      if (type == PSScanner::EndOfInput) t.failAt("unmatched '['", bracketLine);
      if (type == PSScanner::Name && is(t.tok.text, "]")) break;
      if (type != PSScanner::Integer) t.fail("integer expected");
      cmap.XUID.push_back(t.tok.ival);
    }
  } else if (is(name, "WMode")) {
    cmap.WMode = t.integer();
  }
}

}  // namespace

void CMap::read(const filename& name) {
  source = name;
  PSScanner scanner;
  Tokens t(scanner, name);
  try {
    scanner.assign(name);
    if (!scanner.skipUntilName("begincmap")) t.fail("begincmap expected", false);
    std::vector<string> registry, ordering;
    std::vector<int> supplement;
    std::vector<CodespaceValue> codespaceValues;
    while (t.next() != PSScanner::EndOfInput) {
      // Other tokens are passed over here but still count as the previous token of the next word.
      if (t.type() != PSScanner::Name) continue;
      const lstring word = t.tok.text;
      const PSScanner::TokenType before = t.prevType();
      // The slash test keeps a bare CMapName, as in the closing defineresource line, from being
      // taken for a key.
      if (before == PSScanner::Slash) {
        slashKey(t, word, *this, registry, ordering, supplement);
      } else if (before == PSScanner::Name && is(word, "usecmap")) {
        flags |= kUsecmap;
        // The operand precedes the operator. In /GB-EUC-H usecmap the name first goes to slashKey,
        // which ignores it without reading on, and is then the previous token here.
        usecmap = t.prevText().getstring();
      } else if (before == PSScanner::Integer) {
        if (is(word, "begincodespacerange")) {
          flags |= kCodespace;
          codespaceBlock(t, codespaceValues);
        } else if (is(word, "begincidchar")) {
          flags |= kCIDChar;
          charBlock(t, cidchar);
        } else if (is(word, "begincidrange")) {
          flags |= kCIDRange;
          rangeBlock(t, "endcidrange", cidrange);
        } else if (is(word, "beginnotdefrange")) {
          rangeBlock(t, "endnotdefrange", notdefrange);
        } else {
          for (const char* op : kNotImplemented)
            if (is(word, op)) t.fail(std::string("operator '") + op + "' is not implemented");
        }
      }
    }
    // Equal counts are what make joining the parts by index valid.
    if (registry.size() != ordering.size() || registry.size() != supplement.size())
      t.fail("bad CIDSystemInfo", false);
    for (std::size_t i = 0; i < registry.size(); ++i)
      CIDSystemInfo.push_back({registry[i], ordering[i], supplement[i]});
    if ((flags & kXUID) && XUID.empty()) t.fail("empty XUID array", false);
    // The mapping blocks are read entry by entry, so only the codespace
    // values can be left without a partner.
    if (codespaceValues.size() % 2 != 0) t.fail("number codespacerange entries is not even", false);
    // Values <00> <80> <8140> <9FFC> become the ranges 00 to 80 with one byte and 8140 to 9FFC
    // with two.
    for (std::size_t i = 0; i < codespaceValues.size(); i += 2)
      codespace.push_back({codespaceValues[i].code, codespaceValues[i + 1].code, codespaceValues[i + 1].bytes});
    encoding = getEncoding(CIDSystemInfo.empty() ? CIDSystemInfoRecord() : CIDSystemInfo[0], CMapName);
  } catch (const PSScanner::scanerror& e) {
    // Callers thus get scanner failures as CMapError too, with the scanner's own line. Entries
    // read before a failure stay in the object.
    throw CMapError{string("scanner error: ") + e.text.c_str(), name, e.line};
  }
}

}  // namespace tessel
