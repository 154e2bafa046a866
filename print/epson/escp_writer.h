// ESC/P stream of the Epson filters: single-byte text, resident Chinese
// characters (with the plane switches of the printer) and user-defined
// characters downloaded once into 94 slots.
#ifndef PRINT_EPSON_ESCP_WRITER_H
#define PRINT_EPSON_ESCP_WRITER_H

#include <cstdio>
#include <string>

#include "print/common/pcf.h"
#include "print/common/sink.h"

namespace epson {

constexpr int kSlots = 94;
constexpr int kRecycledSlots = 32;

class EscpWriter {
 public:
  // big5: the Big5 printer's rules and user codes, else the CNS printer's.
  EscpWriter(pfont::Sink& out, bool big5, std::FILE* messages = stderr)
      : out_(out), big5_(big5), messages_(messages) {}

  void open_printer(const std::string& printer);
  void close_printer(const std::string& printer);
  // code: the bytes to send up to a zero byte (two code bytes for Chinese
  // characters); glyph: the transposed glyph of `size` dots, or null for a
  // code the printer has.
  void send_to_printer(const unsigned char* code, int plane, const unsigned char* glyph, int size);

 private:
  struct Slot {
    char plane;  // 'X' when free, else '0' + plane
    unsigned char code[2];
    unsigned char userCode[2];
    unsigned char pattern[pfont::kGlyphBytes];
  };

  void init_bitmap_tbl(int count);
  // The slot of the character, downloading it when it is new.
  const Slot& assign_bitmap_tbl(const unsigned char* code, int plane, const unsigned char* glyph);
  int search_bitmap_tbl(const unsigned char* code, int plane, bool* isNew);
  void enterChinese(int plane);
  void resident(const unsigned char* code, int plane);

  pfont::Sink& out_;
  bool big5_;
  std::FILE* messages_;
  bool started_ = false;
  int mode_ = -1;  // plane of the last character written
  Slot slots_[kSlots];
};

}  // namespace epson

#endif
