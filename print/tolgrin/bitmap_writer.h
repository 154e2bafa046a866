// Bitmap mode of the GBK filter: two-byte GBK characters drawn from the
// 24-dot GBK PCF font as image masks, single bytes in scaled Courier.
#ifndef PRINT_TOLGRIN_BITMAP_WRITER_H
#define PRINT_TOLGRIN_BITMAP_WRITER_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "print/common/byte_input.h"
#include "print/common/pcf.h"
#include "print/common/sink.h"
#include "print/tolgrin/code_counts.h"
#include "print/tolgrin/settings.h"

namespace tolgrin {

constexpr size_t kMaxGlyphProcedures = 255;

class BitmapWriter {
 public:
  BitmapWriter(pfont::Sink& out, const Settings& settings, pfont::GlyphPlanes& planes);
  // One document; in file mode (no stdinFlag) the file is counted first and
  // rewound.
  void print_file(std::FILE* in, size_t fileSize);

 private:
  void open_ps_printer();
  void GetCodeInfo(std::FILE* in, size_t fileSize);
  void filter_file(pfont::ByteInput& in);
  void send_to_ps_printer(uint32_t code);
  void close_ps_printer();
  void start_page(int number);
  void endPage();
  void closeString();
  void render_char(uint32_t code, int x, int y);
  void render_char_org(uint32_t code, int x, int y);
  void inlineGlyph(uint32_t code, int x, int y);
  bool glyphOf(uint32_t code, unsigned char* bitmap);

  pfont::Sink& out_;
  const Settings& settings_;
  pfont::GlyphPlanes& planes_;
  PaperInfo paper_;
  int width = 0, length = 0, page = 1, y = 0;
  int lines_ = 0;
  bool page_begin = true, ascii = false;
  std::vector<uint32_t> candiCode;  // predefined by the pre-pass (file mode)
  std::vector<uint32_t> codelist;   // defined on first use (standard input)
};

}  // namespace tolgrin

#endif
