// PostScript document of the EUC text filter. Geometry: left margin 50
// points, 5 points a column (Courier scaled to 8.3333 points wide), lines 11
// points apart from a first baseline at 750 (66 lines), or in landscape turned
// by 90 degrees at 550 (46 lines); a glyph is a 10 x 10 point square.
#include "print/penvraps/ps_writer.h"

#include <cstring>

#include "print/common/ps_glyphs.h"

namespace penvraps {

namespace {

constexpr int kGlyphsPerDictionary = 512;

}  // namespace

void PsWriter::set_rotate() {
  MAX_Y = 550;
  PAGELEN = 46;
}

void PsWriter::open_ps_printer(const char* filterName) {
  if (std::strcmp(filterName, "rotate") == 0) set_rotate();
  length = 0;
  width = 0;
  page = 1;
  y = MAX_Y;
  page_begin = true;
  ascii = false;
  count = 0;
  defined_.clear();
  pfont::write_bitmap_prolog(out_);
}

void PsWriter::start_page(int number) {
  out_.printf("%%%%Page: %d\n", number);
  out_.puts("gsave\n");
  if (MAX_Y == 550) out_.puts("90 rotate 0 -610 translate\n");
}

void PsWriter::closeString() {
  out_.puts(") S\n");
  ascii = false;
}

void PsWriter::send_to_ps_printer(uint32_t code, const unsigned char* bitmap, int size) {
  if (page_begin) {
    start_page(page);
    ++page;
    page_begin = false;
  }
  if (((code >> 16) & 31) != 0) {
    if (ascii) closeString();
    render_char(code, bitmap, size);
    width += 2;
    return;
  }
  const unsigned c = code & 0x7F;
  if (!ascii) {
    out_.printf("%d %d M (", width * 5 + 50, y);
    ascii = true;
  }
  switch (c) {
    case 12:  // form feed
      closeString();
      out_.puts("grestore showpage\n");
      width = 0;
      y = MAX_Y;
      length = 0;
      page_begin = true;
      break;
    case 8:  // backspace: the next text starts a new string one column back
      closeString();
      --width;
      break;
    case 10:
      closeString();
      y -= 11;
      width = 0;
      ++length;
      if (length == PAGELEN) {
        out_.puts("grestore showpage\n");
        y = MAX_Y;
        length = 0;
        page_begin = true;
      }
      break;
    default:  // text, tab and escapes
      pfont::put_show_text(out_, c, &width);
      break;
  }
}

void PsWriter::render_char(uint32_t code, const unsigned char* bitmap, int size) {
  if (bitmap != nullptr && size > 0) {
    if (count % kGlyphsPerDictionary == 0) out_.printf("%d dict begin\n", kGlyphsPerDictionary);
    out_.printf("/C%x { H {<", code);
    pfont::write_glyph_hex(out_, bitmap, static_cast<size_t>(size * size / 8));
    out_.puts(">} I R } def\n");
    ++count;
    defined_.insert(code);
  }
  // A code whose glyph the document never defined is a blank advance.
  if (defined_.count(code) != 0) out_.printf("%d %d C%x\n", width * 5 + 50, y + 8, code);
}

void PsWriter::close_ps_printer() {
  if (!page_begin) {
    if (ascii) closeString();
    out_.puts("grestore showpage\n");
  }
  while (count > 0) {
    out_.puts("end ");
    count -= kGlyphsPerDictionary;
  }
  out_.puts("\n%%EOF\n");
}

}  // namespace penvraps
