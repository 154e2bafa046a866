// Tests of the PostScript tokenizer: numbers in every notation, strings with
// their escapes and line ends, names and brackets, line counting, limits and
// the scan errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/scratch_dir.h"
#include "tessel/foundation/psscanner.h"

using tessel::filename;
using tessel::PSScanner;

namespace {

// Feeds short sources to PSScanner and compares the tokens or the scan error that come out.
// first() and errorOf() write the bytes to a new scratch file and open a new scanner on it, so no
// case inherits a position or line count from another. first() keeps one token as a Scanned, while
// errorOf() reads on until something is thrown. Tests about a sequence of tokens call getToken
// themselves until EndOfInput.
struct Scanned {
  PSScanner::TokenType type;
  int ival;
  double rval;
  std::string text;
};

class PSScannerTest : public ::testing::Test {
 protected:
  kit::ScratchDir dir;
  // Gives each source written within a test its own file name.
  int serial = 0;

  std::string source(const std::string& bytes) {
    return dir.write("src" + std::to_string(serial++), bytes);
  }
  // The first token of the source.
  Scanned first(const std::string& bytes) {
    PSScanner scanner(filename(source(bytes).c_str()));
    PSScanner::psToken tok;
    Scanned s;
    s.type = scanner.getToken(tok);
    // Both numbers are copied whatever the type is, so a test has to check type before it relies
    // on either.
    s.ival = tok.ival;
    s.rval = tok.rval;
    // The length is passed along so that NUL bytes inside a string survive; the null check covers
    // a token without a text buffer.
    s.text.assign(tok.text.data() ? tok.text.data() : "", tok.text.length());
    return s;
  }
  PSScanner::scanerror errorOf(const std::string& bytes) {
    PSScanner scanner(filename(source(bytes).c_str()));
    PSScanner::psToken tok;
    try {
      while (scanner.getToken(tok) != PSScanner::EndOfInput) {
      }
    } catch (const PSScanner::scanerror& e) {
      return e;
    }
    // FAIL() cannot be used in a function that returns a value. The error returned below has code
    // 0, which no test expects.
    ADD_FAILURE() << "no scan error for " << bytes;
    return {0, tessel::string(""), 0};
  }
};

TEST_F(PSScannerTest, Numbers) {
  struct Case {
    const char* text;
    PSScanner::TokenType type;
    double value;
  };
  // Decimal integers turn into reals just outside the 32-bit range: 2147483648 is a Real, but
  // -2147483648 is still an Integer. Radix numbers fill all 32 bits instead, so 16#FFFFFFFF is -1.
  const Case cases[] = {
      {"42", PSScanner::Integer, 42},
      {"-17", PSScanner::Integer, -17},
      {"+5", PSScanner::Integer, 5},
      {"2147483647", PSScanner::Integer, 2147483647.0},
      {"2147483648", PSScanner::Real, 2147483648.0},
      {"-2147483648", PSScanner::Integer, -2147483648.0},
      {"-2147483649", PSScanner::Real, -2147483649.0},
      {"12345678901.5", PSScanner::Real, 12345678901.5},
      {"3.25", PSScanner::Real, 3.25},
      {"-.5", PSScanner::Real, -0.5},
      {".5", PSScanner::Real, 0.5},
      {"1.", PSScanner::Real, 1.0},
      {"1.5e3", PSScanner::Real, 1500.0},
      {"1E6", PSScanner::Real, 1000000.0},
      {"2e-3", PSScanner::Real, 0.002},
      {"16#FF", PSScanner::Integer, 255},
      {"16#ff", PSScanner::Integer, 255},
      {"2#101", PSScanner::Integer, 5},
      {"16#FFFFFFFF", PSScanner::Integer, -1},
      {"36#Z", PSScanner::Integer, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scanned s = first(c.text);
    ASSERT_EQ(s.type, c.type);
    if (c.type == PSScanner::Integer) EXPECT_EQ(s.ival, static_cast<int>(c.value));
    else EXPECT_DOUBLE_EQ(s.rval, c.value);
    // The token keeps the source spelling, even for numbers.
    EXPECT_EQ(s.text, c.text);
  }
}

TEST_F(PSScannerTest, NamesThatLookLikeNumbers) {
  // A text that breaks the number syntax becomes one whole name, neither split nor refused. 8#18
  // has a digit too large for its radix, 37 and 1 lie outside the accepted radixes, and 1e lacks
  // its exponent digits.
  for (const char* text : {".", "+", "-", "-.", "1e", "1e+", "8#18", "8#1-", "37#1", "1#0",
                           "12abc", "0x1F", "\xE4\xB8\x80name", "16#"}) {
    SCOPED_TRACE(text);
    Scanned s = first(text);
    EXPECT_EQ(s.type, PSScanner::Name);
    EXPECT_EQ(s.text, text);
  }
}

TEST_F(PSScannerTest, NumbersPastTheLimitsAreLimitErrors) {
  std::string hugeInteger(400, '9');
  // These are well formed but too large, so they are errors and not names. 16#100000000 needs 33
  // bits, 2e308 exceeds the largest double, and 400 nines do not even fit the Real that long
  // integers fall back to.
  for (const std::string& text :
       {std::string("1e309"), std::string("2e308"), std::string("16#100000000"),
        std::string("1e2147483648"), hugeInteger, hugeInteger + ".5"}) {
    SCOPED_TRACE(text.substr(0, 20));
    PSScanner::scanerror e = errorOf(text);
    EXPECT_EQ(e.code, 6);
    EXPECT_EQ(e.line, 1);
  }
}

TEST_F(PSScannerTest, LiteralAndHexStrings) {
  struct Case {
    std::string source;
    std::string bytes;
  };
  // An octal escape takes at most three digits, so \1010 is "A" and then "0", and \777 (511) keeps
  // its low eight bits, 255. A line end of any kind becomes one \n, or vanishes after a backslash.
  // An odd last hex digit is completed with 0: 4 8 6 gives 48 60.
  const Case cases[] = {
      {"(a(b)c)", "a(b)c"},
      {"(a\\)b)", "a)b"},
      {"(\\101\\1010)", "AA0"},
      {"(\\777)", "\xFF"},
      {"(\\b\\f\\n\\r\\t\\q)", "\b\f\n\r\tq"},
      {"(a\rb)", "a\nb"},
      {"(a\nb)", "a\nb"},
      {"(a\r\nb)", "a\nb"},
      {"(a\\\r\nb)", "ab"},
      {"(a\\\rb)", "ab"},
      {std::string("(a\0b)", 5), std::string("a\0b", 3)},
      {"<48656C6C6F>", "Hello"},
      {"<4 8 6>", "\x48\x60"},
      {"<>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Scanned s = first(c.source);
    EXPECT_EQ(s.type, PSScanner::String);
    EXPECT_EQ(s.text, c.bytes);
  }
}

TEST_F(PSScannerTest, BracketsSlashesAndComments) {
  PSScanner scanner(filename(source("% comment\n[ ] << >> { } /name //imm\n%last").c_str()));
  PSScanner::psToken tok;
  std::vector<std::pair<PSScanner::TokenType, std::string>> got;
  for (PSScanner::TokenType t; (t = scanner.getToken(tok)) != PSScanner::EndOfInput;) {
    // Text is compared for names only, so the test does not depend on what tok.text holds for
    // other tokens. Square and double angle brackets arrive as names; braces and slashes have
    // types of their own.
    std::string text = (t == PSScanner::Name) ? std::string(tok.text.data(), tok.text.length())
                                              : std::string();
    got.emplace_back(t, text);
  }
  std::vector<std::pair<PSScanner::TokenType, std::string>> want = {
      {PSScanner::Name, "["},      {PSScanner::Name, "]"},     {PSScanner::Name, "<<"},
      {PSScanner::Name, ">>"},     {PSScanner::BeginProc, ""}, {PSScanner::EndProc, ""},
      {PSScanner::Slash, ""},      {PSScanner::Name, "name"},  {PSScanner::DoubleSlash, ""},
      {PSScanner::Name, "imm"},
  };
  EXPECT_EQ(got, want);
  // Two line ends were passed; the last comment runs to the end of the input and adds none.
  EXPECT_EQ(scanner.line(), 3);
  // The end can be asked for repeatedly without an error.
  EXPECT_EQ(scanner.getToken(tok), PSScanner::EndOfInput);
  EXPECT_EQ(scanner.getToken(tok), PSScanner::EndOfInput);
}

TEST_F(PSScannerTest, LinesEndingInCarriageReturnsAlone) {
  PSScanner scanner(filename(source("a\rb\r(x\r)\rc").c_str()));
  PSScanner::psToken tok;
  std::vector<int> lines;
  while (scanner.getToken(tok) != PSScanner::EndOfInput) lines.push_back(scanner.line());
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 4, 5}));
}

TEST_F(PSScannerTest, SyntaxErrors) {
  struct Case {
    std::string source;
    int code;
    std::string text;
    int line;
  };
  const Case cases[] = {
      {")", 5, ")", 1},
      {"a\n>", 5, ">", 2},
      {"<4g>", 5, "g", 1},
      {"<~abc~>", 3, "ASCII85 Decoder is not implemented", 1},
      {"x\n(unterminated\nstring", 5, "unterminated\nstring", 3},
      {std::string("(a\0b", 4), 5, "a\x02" "b", 1},
      {"<414", 5, "A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    PSScanner::scanerror e = errorOf(c.source);
    EXPECT_EQ(e.code, c.code);
    EXPECT_STREQ(e.text.c_str(), c.text.c_str());
    EXPECT_EQ(e.line, c.line);
  }
}

TEST_F(PSScannerTest, TokenLengthLimit) {
  // The limit is inclusive: a token of exactly this length passes, and one more character is a
  // limit error.
  std::string longest(PSScanner::kMaxTokenLength, 'n');
  Scanned s = first(longest);
  EXPECT_EQ(s.type, PSScanner::Name);
  EXPECT_EQ(s.text.size(), longest.size());

  PSScanner::scanerror e = errorOf(longest + "n");
  EXPECT_EQ(e.code, 6);
  // The error carries a text of 128 characters, not the whole token.
  EXPECT_EQ(e.text.length(), 128u);
}

TEST_F(PSScannerTest, SourceErrorsAndSkipping) {
  PSScanner idle;
  PSScanner::psToken tok;
  try {
    idle.getToken(tok);
    FAIL();
  } catch (const PSScanner::scanerror& e) {
    EXPECT_EQ(e.code, 4);
    // Without a source there is no line to report, hence -1.
    EXPECT_EQ(e.line, -1);
    EXPECT_STREQ(e.codestr(), "***************");
  }
  EXPECT_THROW(idle.curfile(), PSScanner::scanerror);
  try {
    PSScanner missing(filename(dir.file("absent").c_str()));
    FAIL();
  } catch (const PSScanner::scanerror& e) {
    // A failed open reaches the caller as a scanerror with code 1, not as the fileerror of file.
    EXPECT_EQ(e.code, 1);
    EXPECT_STREQ(e.text.c_str(), "Error opening source file");
    // The code names are padded with blanks, which are part of the expected text.
    EXPECT_STREQ(e.codestr(), "file error     ");
  }

  // A FIFO is refused as a source, not waited on (the alarm ends a hang).
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);
  try {
    PSScanner special(filename(fifo.c_str()));
    ADD_FAILURE() << "a FIFO opened as a source";
  } catch (const PSScanner::scanerror& e) {
    EXPECT_EQ(e.code, 1);
  }
  ::alarm(0);

  PSScanner scanner(filename(source("/CIDInit /ProcSet findresource begin 12 begincmap x").c_str()));
  // Each skip consumes what it finds: the first stops after the slash of /CIDInit, the second
  // after begincmap, so the next token is x. From there both reach the end and return 0 instead of
  // throwing.
  EXPECT_EQ(scanner.skipUntilSlash(), 1);
  EXPECT_EQ(scanner.skipUntilName("begincmap"), 1);
  EXPECT_EQ(scanner.getToken(tok), PSScanner::Name);
  EXPECT_EQ(scanner.skipUntilName("begincmap"), 0);
  EXPECT_EQ(scanner.skipUntilSlash(), 0);
}

}  // namespace
