/* The key-binding file: a lexer with key and argument modes and a parser
 * for its grammar, written by hand with the error behaviour of the table
 * parser it replaces: the first syntax error ends the file, the bindings
 * completed before it stay.
 *
 *   file      : binding+
 *   binding   : WORD blocks
 *   blocks    : block (";" block)*
 *   block     : regions "{" stateline (";" stateline)* "}"
 *   regions   : WORD ("," WORD)*
 *   stateline : WORD ("," WORD)* ":" func ("," func)*
 *   func      : WORD ( "(" DQUOTE text DQUOTE ")" )? */
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cs/morvane/keys.h"

namespace morvane {
namespace {

// Characters beyond the 127th are consumed but not stored: a word of 130 characters loses its last
// three and still ends at the same place in the text.
constexpr std::size_t kMaxWord = 127;

enum class Tok { Word, End, Char };

// A default Token is End, so `return {}` in the lexer always means the end. The parser accepts End
// nowhere inside a binding, so text cut off there counts as a syntax error.
struct Token {
  Tok kind = Tok::End;
  char ch = 0;
  std::string word;
};

// Splits the text into tokens on demand. The parser switches modes between two calls of next(),
// which works because it holds just one token ahead: a mode set now applies from the first
// character not yet read.
class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) {}
  void keyMode() { keyMode_ = true; }
  void argumentMode() { argumentMode_ = true; }

  Token next() {
    if (argumentMode_) return argument();
    while (true) {
      int c = get();
      if (c == 0) return {};
      if (c == '\n') {
        lineTokens_ = 0;
        continue;
      }
      if (c == ' ' || c == '\t') continue;
      // Key mode acts only on the first token of a line. After a "}", a ";" on the same line is
      // therefore still an ordinary character, while the next line starts with a key notation.
      if (keyMode_ && lineTokens_ == 0) {
        if (c == '#') {
          skipLine();
          continue;
        }
        return keyWord(c);
      }
      if (c == '#') {
        skipLine();
        continue;
      }
      if (c == '\\') {
        // The statement goes on in the next line.
        skipThroughNewline();
        // Key mode goes off and lineTokens_ is kept, so after "}" and a backslash the ";" may open
        // the next line without being read as a notation.
        keyMode_ = false;
        continue;
      }
      ++lineTokens_;
      if (std::isalpha(c) || c == '*' || c == '/' || c == '_') return name(c);
      return Token{Tok::Char, static_cast<char>(c), {}};
    }
  }

 private:
  // The cast keeps bytes above 0x7F positive, as isalpha and isalnum require. Zero stands for the
  // end, so a NUL byte in the text ends the file too.
  int get() { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : 0; }
  int peek() const { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : 0; }
  void skipLine() {
    while (peek() != 0 && peek() != '\n') ++at_;
  }
  void skipThroughNewline() {
    skipLine();
    if (peek() == '\n') ++at_;
  }
  static void add(std::string* word, int c) {
    if (word->size() < kMaxWord) word->push_back(static_cast<char>(c));
  }

  // Takes everything up to a blank or newline, so a notation may hold characters such as "(", "+"
  // or "{" that are tokens of their own elsewhere. Key mode goes off for the names that follow.
  Token keyWord(int c) {
    ++lineTokens_;
    keyMode_ = false;
    Token t{Tok::Word, 0, {}};
    add(&t.word, c);
    while (peek() != ' ' && peek() != '\t' && peek() != '\n') {
      if (peek() == 0) return {};  // a word cut off by the end is lost
      add(&t.word, get());
    }
    return t;
  }

  Token name(int c) {
    Token t{Tok::Word, 0, {}};
    add(&t.word, c);
    while (std::isalnum(peek()) || peek() == '*' || peek() == '/' || peek() == '_')
      add(&t.word, get());
    // A name that runs into the end gives End. No binding can finish on a name, so no complete
    // binding is lost by this.
    if (peek() == 0) return {};
    return t;
  }

  // Stops before the closing quote, which the next call returns as a character token. Blanks,
  // newlines and "#" are kept as they are, and an empty argument gives an empty Word.
  Token argument() {
    argumentMode_ = false;
    Token t{Tok::Word, 0, {}};
    while (peek() != '"') {
      if (peek() == 0) return {};
      add(&t.word, get());
    }
    return t;
  }

  // Held by reference: the text must outlive the lexer and the parser that contains it.
  const std::string& text_;
  std::size_t at_ = 0;
  bool keyMode_ = true;
  bool argumentMode_ = false;
  int lineTokens_ = 0;
};

struct ParsedFunction {
  std::string name;
  bool hasArgument = false;
  std::string argument;
};

struct ParsedStateLine {
  // Bit s stands for index s of ci_keymacro::states, so 1 is B and 16 is K; convert() relies on
  // this order.
  int states = 0;
  std::vector<ParsedFunction> functions;
};

struct ParsedBlock {
  int regions = 0;
  std::vector<ParsedStateLine> lines;
};

struct ParsedBinding {
  std::string notation;
  std::vector<ParsedBlock> blocks;
};

constexpr int kAllRegions = 1 | 2 | 4 | 8;
constexpr int kAllStates = 1 | 2 | 4 | 8 | 16;

// The region flags of a word; `named` collects what the binding named.
int regionFlags(const std::string& word, int* named) {
  int flags = 0;
  // Only the first letter counts, in either case. An unknown word gives 0 and is no error; a block
  // left without flags yields no table entry.
  switch (std::toupper(static_cast<unsigned char>(word[0]))) {
    case 'I': flags = 1; break;
    case 'S': flags = 2; break;
    // The regions not yet named in this binding: after a block for "I", 15 & ~1 leaves 14, so "*"
    // adds no second entry for flag 1.
    case '*': flags = kAllRegions & ~*named; break;
    case 'M': {
      // A bare "M" word means both field types, 4 | 8 = 12, while "M/S" narrows it to 8.
      flags = 4 | 8;
      int marked = 0;
      for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        if (word[i] != '/') continue;
        char f = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i + 1])));
        if (f == 'I') marked = 4;
        else if (f == 'S') marked = 8;
        else continue;
        *named |= marked;
        flags = marked;
      }
      break;
    }
    default: break;
  }
  *named |= flags;
  return flags;
}

int stateFlags(const std::string& word, int* named) {
  int flags = 0;
  switch (std::toupper(static_cast<unsigned char>(word[0]))) {
    case 'B': flags = 1; break;
    case 'I': flags = 2; break;
    case 'E': flags = 4; break;
    case 'C': flags = 8; break;
    case 'K': flags = 16; break;
    // Unlike regions, states are collected per block: after a "B" line, 31 & ~1 gives 30, the
    // other four. A "*" placed first takes all five, and a later line can still replace one of
    // them.
    case '*': flags = kAllStates & ~*named; break;
    default: break;
  }
  *named |= flags;
  return flags;
}

class Parser {
 public:
  // Reads the first token at once, because binding() expects its first token to be current
  // already.
  Parser(const std::string& text) : lexer_(text) { advance(); }

  // The next complete binding; false at the end or at a syntax error.
  bool binding(ParsedBinding* b) {
    if (current_.kind != Tok::Word) return false;
    *b = ParsedBinding{current_.word, {}};
    namedRegions_ = 0;
    advance();
    while (true) {
      ParsedBlock block;
      // An error in a later block drops the whole binding, finished blocks included, since the
      // caller uses *b only after true.
      if (!parseBlock(&block)) return false;
      b->blocks.push_back(std::move(block));
      // Must come before advance(), because the token after "}" may already be the key notation on
      // the next line.
      lexer_.keyMode();
      advance();
      if (!isChar(';')) return true;
      advance();
    }
  }

 private:
  void advance() { current_ = lexer_.next(); }
  bool isChar(char c) const { return current_.kind == Tok::Char && current_.ch == c; }
  bool isWord() const { return current_.kind == Tok::Word; }

  // A block, ending on its "}" (not yet consumed).
  bool parseBlock(ParsedBlock* block) {
    while (true) {
      if (!isWord()) return false;
      block->regions |= regionFlags(current_.word, &namedRegions_);
      advance();
      if (isChar('{')) break;
      if (!isChar(',')) return false;
      advance();
    }
    advance();
    int namedStates = 0;
    while (true) {
      ParsedStateLine line;
      while (true) {
        if (!isWord()) return false;
        line.states |= stateFlags(current_.word, &namedStates);
        advance();
        if (isChar(':')) break;
        if (!isChar(',')) return false;
        advance();
      }
      advance();
      while (true) {
        if (!isWord()) return false;
        ParsedFunction f{current_.word, false, {}};
        advance();
        if (isChar('(')) {
          advance();
          if (!isChar('"')) return false;
          // The opening quote is current and nothing behind it has been read, so the switch
          // catches the argument from its first character.
          lexer_.argumentMode();
          advance();
          if (!isWord()) return false;
          f.argument = current_.word;
          f.hasArgument = true;
          advance();
          if (!isChar('"')) return false;
          advance();
          if (!isChar(')')) return false;
          advance();
        }
        line.functions.push_back(std::move(f));
        if (!isChar(',')) break;
        advance();
      }
      block->lines.push_back(std::move(line));
      if (isChar('}')) return true;
      if (!isChar(';')) return false;
      advance();
    }
  }

  Lexer lexer_;
  Token current_;
  int namedRegions_ = 0;
};

// One region entry per flag, in the order 1, 2, 4, 8.
const struct {
  int flag, type, subType;
} kRegionEntries[] = {{1, CS_REGION_INTERM, 0},
                      {2, CS_REGION_SELECT, 0},
                      {4, CS_REGION_MISC, CS_REGION_INTERM},
                      {8, CS_REGION_MISC, CS_REGION_SELECT}};

// Builds a fresh array on each call, because each region and state entry later frees its own
// functions and arguments. The grammar guarantees at least one function, so null here means that
// memory ran out.
ci_keyfunc* functionList(const std::vector<ParsedFunction>& parsed,
                         const std::vector<Keyword>& keywords) {
  auto* list = static_cast<ci_keyfunc*>(std::calloc(parsed.size(), sizeof(ci_keyfunc)));
  if (list == nullptr) return nullptr;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    list[i].code = keywordCode(keywords, parsed[i].name);
    if (parsed[i].hasArgument) {
      list[i].argument = strdup(parsed[i].argument.c_str());
      if (list[i].argument == nullptr) {
        for (std::size_t k = 0; k < i; ++k) std::free(list[k].argument);
        std::free(list);
        return nullptr;
      }
    }
  }
  return list;
}

// Copies the key sequence, so the notes do not depend on the life of the binding. A binding is
// listed once in onoff or on, however often it names the function. For the four field codes the
// first binding in the file wins: 0x7F12 gives index 2, next, and later ones are ignored.
void note(const ci_keybind* b, const ParsedBinding& parsed, const std::vector<Keyword>& keywords,
          NotedKeys* noted) {
  std::vector<cs_keycode> keys(b->keys, b->keys + b->count);
  bool onoff = false, on = false;
  for (const ParsedBlock& block : parsed.blocks)
    for (const ParsedStateLine& line : block.lines)
      for (const ParsedFunction& f : line.functions) {
        int code = keywordCode(keywords, f.name);
        if (code == 0x1000) onoff = true;
        if (code == 0x1003) on = true;
        if (code >= 0x7F10 && code <= 0x7F13 && !noted->haveField[code - 0x7F10]) {
          noted->haveField[code - 0x7F10] = true;
          std::vector<cs_keycode>* target[] = {&noted->first, &noted->last, &noted->next,
                                               &noted->previous};
          *target[code - 0x7F10] = keys;
        }
      }
  if (onoff) noted->onoff.push_back(keys);
  if (on) noted->on.push_back(keys);
}

// The binding as a table entry; null when memory ran out.
ci_keybind* convert(const ParsedBinding& parsed, const std::vector<cs_keycode>& keys,
                    const std::vector<Keyword>& keywords) {
  auto* b = static_cast<ci_keybind*>(std::calloc(1, sizeof(ci_keybind)));
  if (b == nullptr) return nullptr;
  b->count = static_cast<int>(keys.size());
  b->keys = static_cast<cs_keycode*>(std::calloc(keys.size(), sizeof(cs_keycode)));
  if (b->keys == nullptr) {
    std::free(b);
    return nullptr;
  }
  std::memcpy(b->keys, keys.data(), keys.size() * sizeof(cs_keycode));
  ci_keymacro** tail = &b->macros;
  bool ok = true;
  for (const ParsedBlock& block : parsed.blocks) {
    for (const auto& e : kRegionEntries) {
      if (!(block.regions & e.flag)) continue;
      auto* m = static_cast<ci_keymacro*>(std::calloc(1, sizeof(ci_keymacro)));
      if (m == nullptr) {
        ok = false;
        break;
      }
      m->region_type = e.type;
      m->sub_type = e.subType;
      *tail = m;
      // The entry is linked before it is filled, so the release at the end reaches it even if a
      // function list fails.
      tail = &m->next;
      // A later line for the same state replaces the earlier one.
      for (const ParsedStateLine& line : block.lines) {
        for (int s = 0; s < kStates; ++s) {
          if (!(line.states & (1 << s))) continue;
          ci_keyfunc* list = functionList(line.functions, keywords);
          if (list == nullptr) {
            ok = false;
            continue;
          }
          auto& pair = m->states[s];
          // A fresh state has count 0 and null functions from calloc, so this frees something only
          // when an earlier line of the block set the state.
          for (int i = 0; i < pair.count; ++i) std::free(pair.functions[i].argument);
          std::free(pair.functions);
          pair.functions = list;
          pair.count = static_cast<int>(line.functions.size());
        }
      }
    }
  }
  // A zeroed table with b as its only chain lets releaseTables() free the partly built binding.
  // b->next must be null for this, which calloc saw to.
  if (!ok) {
    KeyTables scratch{};
    scratch.kind3 = b;
    releaseTables(&scratch);
    return nullptr;
  }
  return b;
}

}  // namespace

int parseKeyBindings(const std::string& text, const std::vector<Keyword>& keywords,
                     KeyTables* tables, NotedKeys* noted) {
  try {
    Parser parser(text);
    ParsedBinding parsed;
    // A syntax error ends this loop like the end of the text, and the result is CS_OK. When memory
    // runs out, the bindings inserted so far stay in the tables.
    while (parser.binding(&parsed)) {
      std::vector<cs_keycode> keys;
      if (!parseKeyNotation(parsed.notation, &keys)) continue;  // no keys: dropped
      ci_keybind* b = convert(parsed, keys, keywords);
      if (b == nullptr) return CS_NO_MEMORY;
      note(b, parsed, keywords, noted);
      insertBinding(tables, b);
    }
  } catch (const std::bad_alloc&) {
    return CS_NO_MEMORY;
  }
  return CS_OK;
}

}  // namespace morvane
