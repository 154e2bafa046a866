// PostScript of the GBK filter's bitmap mode: the prolog of the EUC filter,
// the page geometry of the chosen paper, glyph procedures for the most used
// characters and inline image masks for the others.
#include "print/tolgrin/bitmap_writer.h"

#include <algorithm>
#include <cstring>

#include "print/common/ps_glyphs.h"

namespace tolgrin {

namespace {

// A linear scan serves here because both lists it searches are held to kMaxGlyphProcedures entries
// per document.
bool contains(const std::vector<uint32_t>& v, uint32_t code) {
  return std::find(v.begin(), v.end(), code) != v.end();
}

}  // namespace

// paper_ is a copy, so open_ps_printer can change its first baseline without touching the shared
// paper table. The sink, settings and planes are kept by reference and must outlive the writer.
BitmapWriter::BitmapWriter(pfont::Sink& out, const Settings& settings, pfont::GlyphPlanes& planes)
    : out_(out), settings_(settings), planes_(planes), paper_(paperinfo[settings.paper_type]) {}

// Must run before any page starts: start_page recognises landscape by firstY being equal to
// landscapeY, and y takes its start from firstY.
void BitmapWriter::open_ps_printer() {
  // set_rotate: the landscape baseline becomes the first one.
  if (settings_.filterName == "rotate") paper_.firstY = paper_.landscapeY;
  width = 0;
  length = 0;
  lines_ = 0;
  page = 1;
  y = paper_.firstY;
  page_begin = true;
  ascii = false;
  pfont::write_bitmap_prolog(out_);
  out_.put('\n');
}

bool BitmapWriter::glyphOf(uint32_t code, unsigned char* bitmap) {
  return planes_.get_bitmap(code, bitmap) > 0;
}

void BitmapWriter::GetCodeInfo(std::FILE* in, size_t fileSize) {
  for (uint32_t code : frequentCodes(in, fileSize, false, kMaxGlyphProcedures)) {
    // Bit 16 marks a two-byte character, as in filter_file, so the codes match when render_char
    // searches candiCode. 0xB0A1 becomes 0x1B0A1 and its procedure C1b0a1.
    code |= 0x10000;
    candiCode.push_back(code);
    unsigned char bitmap[pfont::kGlyphBytes];
    if (glyphOf(code, bitmap)) {
      out_.printf("/C%x { H {<", code);
      pfont::write_glyph_hex(out_, bitmap, pfont::kGlyphBytes);
      out_.puts(">} I R } def\n");
    } else {
      // A code without bitmap still gets a procedure, because render_char calls every code in
      // candiCode by name.
      out_.printf("/C%x {M ( ) S } def\n", code);
    }
  }
}

void BitmapWriter::print_file(std::FILE* file, size_t fileSize) {
  pfont::ByteInput peek(file);
  if (pfont::copy_postscript_document(peek, file, out_)) return;
  // The prolog has to come before GetCodeInfo, whose procedures are built on its operators.
  open_ps_printer();
  if (!settings_.stdinFlag) {
    std::rewind(file);
    GetCodeInfo(file, fileSize);
    // Counting reads to the end of the file, so the text pass needs a second rewind. Standard
    // input cannot go back and carries on with peek.
    std::rewind(file);
    pfont::ByteInput in(file);
    filter_file(in);
  } else {
    filter_file(peek);
  }
  close_ps_printer();
}

void BitmapWriter::filter_file(pfont::ByteInput& in) {
  int c;
  while ((c = in.get()) != EOF) {
    if (c >= 0x81 && c <= 0xFE) {
      const int next = in.get();
      // A lead byte at the end of input gets the trail 0xFF, which the next test rejects.
      const int b1 = next == EOF ? 0xFF : next;
      if (b1 < 0x40 || b1 > 0xFE) continue;  // not a GBK trail byte: dropped
      send_to_ps_printer(0x10000u | static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(b1));
    } else {
      // The mask alters just 0x80 and 0xFF, the bytes that are neither ASCII nor lead bytes, and
      // keeps bit 16 clear.
      send_to_ps_printer(static_cast<uint32_t>(c) & 0x7F);
    }
  }
}

void BitmapWriter::start_page(int number) {
  out_.printf("%%%%Page: %d\n", number);
  out_.puts("gsave\n");
  if (paper_.firstY == paper_.landscapeY) {
    out_.printf("90 rotate 0 %d translate\n", -paper_.landscapeY - 60);
  }
}

void BitmapWriter::closeString() {
  out_.puts(") S\n");
  ascii = false;
}

// Callers close an open string first and reset width themselves. The next page is only marked
// here; send_to_ps_printer starts it when another character arrives.
void BitmapWriter::endPage() {
  out_.puts("grestore showpage\n");
  y = paper_.firstY;
  lines_ = 0;
  length = 0;
  page_begin = true;
}

void BitmapWriter::send_to_ps_printer(uint32_t code) {
  if (page_begin) {
    start_page(page);
    ++page;
    page_begin = false;
  }
  // width counts columns of 5 units. A single byte takes one and a two-byte character two.
  const int x = paper_.left + 5 * width;
  if (code & 0x10000) {
    if (ascii) closeString();
    if (settings_.stdinFlag) {
      render_char_org(code, x, y + 8);
    } else {
      render_char(code, x, y + 8);
    }
    width += 2;
    return;
  }
  const unsigned c = code & 0x7F;
  // A run of single bytes shares one string, so the position is written just at its start. The
  // control cases below rely on this too: a string is open by then, if only an empty one, for
  // closeString to end.
  if (!ascii) {
    out_.printf("%d %d M (", x, y);
    ascii = true;
  }
  switch (c) {
    case 12:
      closeString();
      endPage();
      width = 0;
      break;
    case 8:
      closeString();
      --width;
      break;
    case 10: {
      closeString();
      y -= paper_.lineStep;
      width = 0;
      if (page_full_after_line(settings_, paper_, y, &lines_)) endPage();
      break;
    }
    default:  // text, tab and escapes
      pfont::put_show_text(out_, c, &width);
      break;
  }
}

void BitmapWriter::inlineGlyph(uint32_t code, int x, int y) {
  unsigned char bitmap[pfont::kGlyphBytes];
  if (glyphOf(code, bitmap)) {
    out_.printf("%d %d  H {<", x, y);
    pfont::write_glyph_hex(out_, bitmap, pfont::kGlyphBytes);
    out_.puts(">} I R \n");
  } else {
    out_.printf("%d %d  M ( ) S\n", x, y);
  }
}

void BitmapWriter::render_char(uint32_t code, int x, int y) {
  if (contains(candiCode, code)) {
    out_.printf("%d %d C%x\n", x, y, code);
  } else {
    inlineGlyph(code, x, y);
  }
}

// Standard input cannot be counted beforehand, so a procedure is defined at first use, in the
// middle of a page. It stays valid on later pages because grestore does not undo definitions. Once
// the list is full, further characters are written inline.
void BitmapWriter::render_char_org(uint32_t code, int x, int y) {
  if (contains(codelist, code)) {
    out_.printf("%d %d C%x\n", x, y, code);
    return;
  }
  if (codelist.size() < kMaxGlyphProcedures) {
    unsigned char bitmap[pfont::kGlyphBytes];
    if (glyphOf(code, bitmap)) {
      codelist.push_back(code);
      out_.printf("/C%x { H {<", code);
      pfont::write_glyph_hex(out_, bitmap, pfont::kGlyphBytes);
      out_.puts(">} I R } def\n");
      out_.printf("%d %d C%x\n", x, y, code);
    } else {
      out_.printf("%d %d  M ( ) S\n", x, y);
    }
    return;
  }
  inlineGlyph(code, x, y);
}

void BitmapWriter::close_ps_printer() {
  // page_begin is still set for empty input or after a final page end, and then there is no page
  // to close.
  if (!page_begin) {
    if (ascii) closeString();
    out_.puts("grestore showpage\n");
  }
  out_.puts("\n%%EOF\n");
}

}  // namespace tolgrin
