// PostScript writer of the EUC text filter: single-byte text in scaled
// Courier, every two-byte character a call of a glyph procedure that the
// document defines once as a 24 x 24 image mask.
#ifndef PRINT_PENVRAPS_PS_WRITER_H
#define PRINT_PENVRAPS_PS_WRITER_H

#include <cstdint>
#include <unordered_set>

#include "print/common/sink.h"

namespace penvraps {

class PsWriter {
 public:
  explicit PsWriter(pfont::Sink& out) : out_(out) {}

  // Starts a document; the filter name "rotate" turns the pages (for the
  // rest of the run).
  void open_ps_printer(const char* filterName);
  // One character: code is plane << 16 | row << 8 | column, plane 0 a single
  // byte; bitmap is the transposed glyph of size rows, or null.
  void send_to_ps_printer(uint32_t code, const unsigned char* bitmap, int size);
  void close_ps_printer();

 private:
  void set_rotate();
  void start_page(int number);
  void render_char(uint32_t code, const unsigned char* bitmap, int size);
  void closeString();

  pfont::Sink& out_;
  int width = 0;
  int length = 0;
  int page = 1;
  int y = 750;
  bool page_begin = true;
  bool ascii = false;
  int count = 0;
  int MAX_Y = 750;
  int PAGELEN = 66;
  std::unordered_set<uint32_t> defined_;  // glyph procedures of this document
};

}  // namespace penvraps

#endif
