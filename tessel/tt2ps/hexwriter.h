// Writers of PostScript hexadecimal strings for the font converters.
//
// HexFormatter2 writes the /sfnts strings of Type 42 and CIDFontType 2
// fonts: upper-case digits in 64-character lines, each string closed by an
// extra "00" byte before it reaches 65535 bytes. A string is closed only
// where the caller marked a boundary (between tables or glyphs) and only at
// an even data count: an interpreter reads an even-length string whole, so
// a string of odd data plus the "00" byte would shift every later byte.
//
// psWriteHexString writes the CIDMap of a CID font: a byte array split into
// strings of at most 65534 bytes (an even count, so that no CID's two bytes
// are split), each "<", lines of 64 digits, ">".
#ifndef TESSEL_TT2PS_HEXWRITER_H
#define TESSEL_TT2PS_HEXWRITER_H

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace tessel {

class HexFormatter2 {
 public:
  static constexpr std::size_t kMaxStringData = 65534;
  static constexpr std::size_t kLineDigits = 64;

  explicit HexFormatter2(std::FILE* out) : out_(out) {}
  HexFormatter2(const HexFormatter2&) = delete;
  HexFormatter2& operator=(const HexFormatter2&) = delete;
  virtual ~HexFormatter2() { flush(); }

  // Writes n bytes; the end of each write is a place where a string may be
  // closed. A single write of more than 65534 bytes stays in one string.
  void blockwrite(const void* data, long n);
  // Writes everything held back, the last digits without a newline.
  void flush();

 protected:
  virtual void write(const char* text, std::size_t n) {
    if (n != 0) std::fwrite(text, 1, n, out_);
  }

 private:
  void emit(const unsigned char* data, std::size_t n);
  void closeString(std::size_t cut);

  std::FILE* out_;
  std::string line_;                  // digits of the line being filled
  std::vector<unsigned char> held_;   // data of the current string not yet written
  std::vector<std::size_t> cuts_;     // even boundaries inside held_
};

// The same writer onto an output stream object.
class HexFormatter : public HexFormatter2 {
 public:
  explicit HexFormatter(std::ostream& out) : HexFormatter2(nullptr), os_(out) {}
  ~HexFormatter() override { flush(); }

 protected:
  // The base destructor flushes again through its own write; by then this
  // destructor has left nothing to write.
  void write(const char* text, std::size_t n) override { os_.write(text, std::streamsize(n)); }

 private:
  std::ostream& os_;
};

void psWriteHexString(std::FILE* out, const unsigned char* data, unsigned int n);

}  // namespace tessel

#endif
