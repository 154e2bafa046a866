// PSScanner: reading, line counting and the token rules of PostScript
// source text (comments, literal and hexadecimal strings, names, numbers in
// integer, radix and real notation).
#include "tessel/foundation/psscanner.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace tessel {

namespace {

// Turns the bytes of a PostScript source into typed tokens. Bytes flow from the block buffer
// through nextCharPrim(), which peeks or takes, and nextChar(), which also folds line ends and
// counts lines. getToken() chooses by the first character of a token and leaves strings, names and
// numbers to helpers that gather their bytes in the shared tokenBuffer_ before copying them to the
// caller's token. A source must be assigned before anything is read, and failures leave as a
// scanerror.
constexpr int kLF = 0x0A;
constexpr int kCR = 0x0D;
constexpr unsigned kErrorTextBytes = 128;

// kEndOfInput is 0x8002 and so contains the delimiter bit 0x002; the end of the input therefore
// ends a name or number without a test of its own.
bool isNameChar(int mask) { return (mask & (kPSWhite | kPSDelimiter)) == 0; }

// The value of c as a digit of the given radix (2 to 36), or -1.
int radixDigit(int c, unsigned radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'z') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
  // In radix 16 'F' gives 15; in radix 8 the character '8' gives -1.
  return value >= 0 && static_cast<unsigned>(value) < radix ? value : -1;
}

}  // namespace

const char* PSScanner::scanerror::codestr() const {
  static const char* const labels[] = {"internal error ", "file error     ", "memory error   ",
                                       "not implemented", "***************", "PS syntaxerror ",
                                       "PS limitcheck  "};
  return code >= 0 && code <= 6 ? labels[code] : "***************";
}

PSScanner::PSScanner() {
  readBuffer_ = new (std::nothrow) unsigned char[kReadBufferSize];
  tokenBuffer_ = new (std::nothrow) char[kMaxTokenLength];
  if (!readBuffer_ || !tokenBuffer_) {
    // The destructor does not run for an object whose constructor throws, so whichever buffer was
    // obtained is released here.
    delete[] readBuffer_;
    delete[] tokenBuffer_;
    throw scanerror{2, string("Insufficient memory"), -1};
  }
}

// The object is complete once the delegated constructor returns, so a
// failing assign is cleaned up by the destructor.
PSScanner::PSScanner(const filename& name) : PSScanner() { assign(name); }

PSScanner::~PSScanner() {
  close();
  delete[] readBuffer_;
  delete[] tokenBuffer_;
}

void PSScanner::assign(const filename& name) {
  // The old source goes first, so after a failed open the scanner has no source and further reads
  // throw code 4.
  close();
  try {
    source_ = new file(name, file::readonly);
  } catch (const file::fileerror&) {
    throw scanerror{1, string("Error opening source file"), -1};
  }
  sourceName_ = new filename(name);
  line_ = 1;
  // Equal pos_ and count_ mark the buffer as drained, which makes the first read fetch a block of
  // the new file.
  pos_ = count_ = tokenLength_ = 0;
  atEnd_ = false;
}

void PSScanner::close() {
  delete source_;
  delete sourceName_;
  source_ = nullptr;
  sourceName_ = nullptr;
}

const filename& PSScanner::curfile() const {
  if (!sourceName_) throw scanerror{4, string("Source file is not open"), -1};
  // The reference stays valid only until the next close() or assign(), which delete the name.
  return *sourceName_;
}

// Returns the class mask of the character, or kEndOfInput with c set to 0. A NUL byte also gives c
// == 0, so callers must test the mask to recognise the end. Refilling happens only when the whole
// block has been taken, so even a peek across a block boundary loses nothing.
int PSScanner::nextCharPrim(int& c, bool take) {
  c = 0;
  if (!source_) throw scanerror{4, string("Source file is not open"), -1};
  if (atEnd_) return kEndOfInput;
  if (pos_ == count_) {
    unsigned got;
    try {
      got = source_->blockread(readBuffer_, kReadBufferSize);
    } catch (const file::fileerror&) {
      throw scanerror{1, string("Error reading source file"), -1};
    }
    if (got == 0) {
      // The end is remembered, so later calls report it again without reading the file.
      atEnd_ = true;
      return kEndOfInput;
    }
    count_ = static_cast<int>(got);
    pos_ = 0;
  }
  c = readBuffer_[pos_];
  if (take) ++pos_;
  return ps_charclass[c];
}

// One character, taken; a CR LF pair arrives as one LF.
int PSScanner::nextChar(int& c) {
  int mask = nextCharPrim(c, true);
  if (mask & kPSEndOfLine) ++line_;
  if (c == kCR && mask != kEndOfInput) {
    int next;
    int nextMask = nextCharPrim(next, false);
    if (nextMask != kEndOfInput && next == kLF) {
      // The LF is taken through nextCharPrim() because the CR has already counted this line;
      // nextChar() would count it twice.
      nextCharPrim(next, true);
      c = kLF;
      return nextMask;
    }
  }
  return mask;
}

void PSScanner::store(int c) {
  if (tokenLength_ == kMaxTokenLength) fail(6, kErrorTextBytes);
  tokenBuffer_[tokenLength_++] = static_cast<char>(c);
}

// Throws with the first maxBytes bytes of the token as the text.
void PSScanner::fail(int code, unsigned maxBytes) {
  unsigned n = static_cast<unsigned>(tokenLength_);
  if (n > maxBytes) n = maxBytes;
  throw scanerror{code, string(n, tokenBuffer_), line_};
}

// Fills only the fields that belong to the returned type: the bracket tokens returned as Name set
// text, while procedure marks and slashes leave tok as it was. A name after a slash is a token of
// its own, so /Foo arrives as Slash and then Name "Foo".
PSScanner::TokenType PSScanner::getToken(psToken& tok) {
  for (;;) {
    int c;
    int mask;
    do {
      mask = nextChar(c);
    } while (mask & kPSWhite);
    if (mask == kEndOfInput) return EndOfInput;

    int next;
    switch (c) {
      case '%':
        do {
          mask = nextChar(c);
        } while (!(mask & kPSEndOfLine) && mask != kEndOfInput);
        // Restarts the outer loop. If the comment ran to the end of the input, the next read
        // reports the end again and EndOfInput is returned above.
        continue;
      case '(':
        return literalString(tok);
      case ')':
        throw scanerror{5, string(")"), line_};
      case '<':
        // The second character is only peeked at, because in a hexadecimal string it is already
        // the first digit and hexString() must still read it.
        nextCharPrim(next, false);
        if (next == '<') {
          nextChar(next);
          tok.text = lstring("<<");
          return Name;
        }
        if (next == '~') {
          nextChar(next);
          throw scanerror{3, string("ASCII85 Decoder is not implemented"), line_};
        }
        return hexString(tok);
      case '>':
        nextCharPrim(next, false);
        if (next == '>') {
          nextChar(next);
          tok.text = lstring(">>");
          return Name;
        }
        throw scanerror{5, string(">"), line_};
      case '[':
        tok.text = lstring("[");
        return Name;
      case ']':
        tok.text = lstring("]");
        return Name;
      case '{':
        return BeginProc;
      case '}':
        return EndProc;
      case '/':
        if (nextCharPrim(next, false) != kEndOfInput && next == '/') {
          nextChar(next);
          return DoubleSlash;
        }
        return Slash;
      default:
        return nameOrNumber(c, mask, tok);
    }
  }
}

PSScanner::TokenType PSScanner::literalString(psToken& tok) {
  tokenLength_ = 0;
  int depth = 1;
  for (;;) {
    int c;
    int mask = nextChar(c);
    if (mask == kEndOfInput) fail(5, kErrorTextBytes);
    if (c == '(') {
      ++depth;
      store(c);
    } else if (c == ')') {
      // Inner balanced parentheses belong to the string: (a(b)c) takes depth from 1 to 2, 1 and 0
      // and yields a(b)c.
      if (--depth == 0) break;
      store(c);
    } else if (c == '\\') {
      mask = nextChar(c);
      if (mask == kEndOfInput) fail(5, kErrorTextBytes);
      switch (c) {
        case '(': case ')': case '\\': store(c); break;
        case 'b': store(0x08); break;
        case 'f': store(0x0C); break;
        case 'n': store(0x0A); break;
        case 'r': store(0x0D); break;
        case 't': store(0x09); break;
        case kLF: case kCR: break;  // an escaped line end continues the string
        default:
          if (mask & kPSOctal) {
            unsigned value = static_cast<unsigned>(c - '0');
            for (int more = 0; more < 2; ++more) {
              int d;
              // Peeking leaves a character that is not an octal digit for the string itself: \18
              // stores byte 1 and then '8'.
              int dmask = nextCharPrim(d, false);
              if (dmask == kEndOfInput || !(dmask & kPSOctal)) break;
              nextChar(d);
              value = value * 8 + static_cast<unsigned>(d - '0');
            }
            // Three digits can exceed a byte, so the high bits are dropped: \101 stores 65, \400
            // is 256 and stores 0.
            store(static_cast<int>(value & 0xFF));
          } else {
            // An unknown escape loses its backslash and keeps the character.
            store(c);
          }
      }
    } else if (c == kLF || c == kCR) {
      store(kLF);
    } else {
      store(c);
    }
  }
  tok.text = lstring(static_cast<unsigned>(tokenLength_), tokenBuffer_);
  return String;
}

PSScanner::TokenType PSScanner::hexString(psToken& tok) {
  tokenLength_ = 0;
  // Holds the first digit of a pair until the second arrives; -1 means no digit is waiting.
  int high = -1;
  for (;;) {
    int c;
    int mask = nextChar(c);
    if (mask == kEndOfInput) fail(5, kErrorTextBytes);
    if (mask & kPSWhite) continue;
    if (c == '>') break;
    if (!(mask & kPSHex)) {
      char bad = static_cast<char>(c);
      throw scanerror{5, string(1, &bad), line_};
    }
    int digit = radixDigit(c, 16);
    if (high < 0) {
      high = digit;
    } else {
      store(high * 16 + digit);
      high = -1;
    }
  }
  // An odd last digit is paired with 0, so <4A7> yields the bytes 0x4A and 0x70.
  if (high >= 0) store(high * 16);
  tok.text = lstring(static_cast<unsigned>(tokenLength_), tokenBuffer_);
  return String;
}

// Runs a state machine over the characters up to the next white space or delimiter. Each one is
// stored before it is judged, so the text is complete whatever the result. A character that fits
// no number form leads to NameState, which is not left again.
PSScanner::TokenType PSScanner::nameOrNumber(int c, int mask, psToken& tok) {
  enum State { Start, Sign, IntegerPart, Fraction, Radix, ExpMark, ExpSign, ExpDigits, NameState };
  State state = Start;
  bool negative = false;
  std::uint32_t value = 0;
  double real = 0;
  bool overflow = false;
  int intDigits = 0, fracDigits = 0, radixDigits = 0;
  unsigned radix = 0;
  std::uint32_t radixValue = 0;
  bool expNegative = false;
  int exponent = 0;

  tokenLength_ = 0;
  while (isNameChar(mask)) {
    store(c);
    bool digit = (mask & kPSDecimal) != 0;
    int d = c - '0';
    switch (state) {
      case Start:
        if (c == '+') { state = Sign; break; }
        if (c == '-') { negative = true; state = Sign; break; }
        if (c == '.') { state = Fraction; break; }
        [[fallthrough]];
      case Sign:
        if (digit) { state = IntegerPart; value = static_cast<std::uint32_t>(d); intDigits = 1; }
        else if (c == '.') state = Fraction;
        else state = NameState;
        break;
      case IntegerPart:
        if (c == '#') {
          // The digits before '#' become the radix: 16#FF continues with radix 16, while 37#1 is a
          // name.
          state = (!overflow && value >= 2 && value <= 36) ? Radix : NameState;
          radix = value;
        } else if (c == '.' || c == 'E' || c == 'e') {
          if (!overflow) real = value;
          state = c == '.' ? Fraction : ExpMark;
        } else if (digit) {
          ++intDigits;
          if (!overflow) {
            // The negative range reaches one further, so -2147483648 stays an integer. For
            // 2147483648 the last digit overflows: real takes over 214748364 and becomes
            // 2147483648.0, returned as a Real.
            std::uint64_t limit = negative ? 2147483648u : 2147483647u;
            if (std::uint64_t(value) * 10 + std::uint64_t(d) > limit) {
              overflow = true;
              real = value;
            }
          }
          if (overflow) real = real * 10 + d;
          else value = value * 10 + static_cast<std::uint32_t>(d);
        } else {
          state = NameState;
        }
        break;
      case Fraction:
        if (c == 'E' || c == 'e') state = ExpMark;
        else if (digit) { ++fracDigits; real = real * 10 + d; }
        else state = NameState;
        break;
      case Radix: {
        int rd = radixDigit(c, radix);
        if (rd < 0) { state = NameState; break; }
        ++radixDigits;
        std::uint64_t next = std::uint64_t(radixValue) * radix + std::uint64_t(rd);
        // The full 32 bits are allowed, so 16#FFFFFFFF passes and becomes -1 as an int, while
        // 16#100000000 is a limit error.
        if (next > 0xFFFFFFFFu) fail(6, kMaxTokenLength);
        radixValue = static_cast<std::uint32_t>(next);
        break;
      }
      case ExpMark:
        if (c == '+') { state = ExpSign; break; }
        if (c == '-') { expNegative = true; state = ExpSign; break; }
        [[fallthrough]];
      case ExpSign:
        if (digit) { state = ExpDigits; exponent = d; }
        else state = NameState;
        break;
      case ExpDigits:
        if (digit) {
          // Tests before multiplying, since exponent * 10 + d must not overflow an int.
          if (exponent > (2147483647 - d) / 10) fail(6, kMaxTokenLength);
          exponent = exponent * 10 + d;
        } else {
          state = NameState;
        }
        break;
      case NameState:
        break;
    }
    int next;
    int nextMask = nextCharPrim(next, false);
    // The ending character was only peeked at and stays for the next token: 12] gives the integer
    // 12 and then "]".
    if (!isNameChar(nextMask)) break;
    mask = nextChar(c);
  }
  tok.text = lstring(static_cast<unsigned>(tokenLength_), tokenBuffer_);

  auto scaled = [&]() {
    double m = real;
    for (int i = 0; i < fracDigits; ++i) m /= 10;
    return negative ? -m : m;
  };
  // A real too large to represent is a limit error, never an infinity.
  auto finite = [&](double r) {
    if (!std::isfinite(r)) fail(6, kMaxTokenLength);
    return r;
  };

  switch (state) {
    case Start:
      // Not reached from getToken(), which passes a name character, and the first one always moves
      // the state on.
      throw scanerror{0, string("exited with the sInitail state"), line_};
    case IntegerPart:
      if (overflow) {
        tok.rval = finite(negative ? -real : real);
        return Real;
      }
      // Negating in 64 bits lets the magnitude 2147483648 become the smallest int.
      tok.ival = static_cast<int>(negative ? -std::int64_t(value) : std::int64_t(value));
      return Integer;
    case Fraction:
      // Without a digit, as in "." or "-.", the token is a name.
      if (intDigits + fracDigits == 0) return Name;
      tok.rval = finite(scaled());
      return Real;
    case Radix:
      if (radixDigits == 0) return Name;
      tok.ival = static_cast<int>(radixValue);
      return Integer;
    case ExpDigits: {
      if (intDigits + fracDigits == 0) return Name;
      double mantissa = finite(scaled());
      double p = std::pow(10.0, expNegative ? -exponent : exponent);
      if (!std::isfinite(p) || !std::isfinite(mantissa * p)) fail(6, kMaxTokenLength);
      tok.rval = mantissa * p;
      return Real;
    }
    // Forms broken off early, such as a lone sign, "1e" or "1e+", end up here as names too.
    default:
      return Name;
  }
}

int PSScanner::skipUntilName(const char* name) {
  lstring wanted(name);
  psToken tok;
  for (;;) {
    TokenType type = getToken(tok);
    if (type == EndOfInput) return 0;
    // The type test keeps a string with the same text from matching. The name is consumed, and one
    // that follows a slash matches as well.
    if (type == Name && tok.text.compare(wanted, 0, lstring::all) == 0) return 1;
  }
}

int PSScanner::skipUntilSlash() {
  psToken tok;
  for (;;) {
    TokenType type = getToken(tok);
    if (type == EndOfInput) return 0;
    // DoubleSlash does not stop the search; after a Slash the next token read is what follows it.
    if (type == Slash) return 1;
  }
}

}  // namespace tessel
