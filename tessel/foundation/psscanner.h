// PSScanner: a tokenizer for PostScript-language source files (CMap
// resources, font headers). It reads the file in 4096-byte blocks, counts
// lines (LF, CR and CR LF each end one) and hands out integers, reals,
// literal and hexadecimal strings, names and the bracket tokens. Every
// failure is a PSScanner::scanerror carrying a code, a text and the line.
#ifndef TESSEL_FOUNDATION_PSSCANNER_H
#define TESSEL_FOUNDATION_PSSCANNER_H

#include <array>
#include <cstdint>

#include "tessel/foundation/bytestring.h"
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"
#include "tessel/foundation/filename.h"

namespace tessel {

// Character classes of the PostScript scanner, one mask a byte value.
enum PSCharClass : std::uint16_t {
  kPSWhite = 0x001,
  kPSDelimiter = 0x002,
  kPSSlash = 0x004,
  kPSPercent = 0x008,
  kPSEndOfLine = 0x010,
  kPSControl = 0x020,
  kPSOctal = 0x040,
  kPSDecimal = 0x080,
  kPSHex = 0x100,
};
extern const std::array<std::uint16_t, 256> ps_charclass;

class PSScanner {
 public:
  enum TokenType {
    EndOfInput = 1,
    Integer = 2,
    Real = 3,
    String = 4,
    Name = 5,
    BeginProc = 6,
    EndProc = 7,
    Slash = 8,
    DoubleSlash = 9,
  };

  struct psToken {
    int ival = 0;
    double rval = 0;
    lstring text;
  };

  struct scanerror {
    int code;
    string text;
    int line;
    const char* codestr() const;
  };

  static constexpr int kReadBufferSize = 4096;
  static constexpr int kMaxTokenLength = 65535;

  PSScanner();
  explicit PSScanner(const filename& name);
  PSScanner(const PSScanner&) = delete;
  PSScanner& operator=(const PSScanner&) = delete;
  ~PSScanner();

  void assign(const filename& name);
  void close();
  const filename& curfile() const;
  int line() const { return line_; }

  TokenType getToken(psToken& tok);
  int skipUntilName(const char* name);
  int skipUntilSlash();

 private:
  static constexpr int kEndOfInput = 0x8002;

  int nextCharPrim(int& c, bool take);
  int nextChar(int& c);
  void store(int c);
  [[noreturn]] void fail(int code, unsigned maxBytes);
  TokenType literalString(psToken& tok);
  TokenType hexString(psToken& tok);
  TokenType nameOrNumber(int c, int mask, psToken& tok);

  file* source_ = nullptr;
  filename* sourceName_ = nullptr;
  int line_ = 1;
  unsigned char* readBuffer_ = nullptr;
  char* tokenBuffer_ = nullptr;
  int pos_ = 0;
  int count_ = 0;
  int tokenLength_ = 0;
  bool atEnd_ = false;
};

}  // namespace tessel

#endif
