// PostScript prolog, glyph image masks and show-string text of the bitmap filters.
#include "print/common/ps_glyphs.h"

namespace pfont {

namespace {

// Produces the PostScript text of a job through a Sink: the prolog first, then glyph data and
// string text that rely on its definitions. H leaves a 24 by 24 mask's arguments on the stack for
// I, and a gsave open that R closes. Input that is already PostScript bypasses all this and is
// copied through.
const char* const kBitmapProlog[] = {
    "%!PS-Adobe-3.0",
    "%%Creator: PS filter",
    "%%EndComments",
    "/G /gsave load def",
    "/I /imagemask load def",
    "/M /moveto load def",
    "/R /grestore load def",
    "/S /show load def",
    "/H { moveto gsave currentpoint translate 10 10 scale",
    "     270 rotate 24 24 false [24 0 0 24 0 0] } def",
    "/Courier findfont [8.3333 0 0 9.2 0 0] makefont setfont",
    "%%EndProlog",
};

}  // namespace

void write_bitmap_prolog(Sink& out) {
  for (const char* line : kBitmapProlog) {
    out.puts(line);
    out.put('\n');
  }
}

void write_glyph_hex(Sink& out, const unsigned char* bitmap, size_t bytes) {
  static const char hex[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes; ++i) {
    // 0xF0 becomes 0x0F and goes out as "0f", high nibble first.
    const unsigned v = 255u - bitmap[i];
    out.put(hex[v >> 4]);
    out.put(hex[v & 15]);
  }
}

void put_show_text(Sink& out, unsigned c, int* column) {
  switch (c) {
    case '(':
    case ')':
    case '\\':
      out.put('\\');
      out.put(static_cast<char>(c));
      ++*column;
      break;
    case 9:
      // At least one space is written: column 5 advances to 8, column 8 to 16.
      do {
        out.put(' ');
        ++*column;
      } while (*column % 8 != 0);
      break;
    default:
      if (c < 0x20 || c == 0x7F) {
        // Three digits are written even for small values, so a digit following in the text cannot
        // join the escape.
        out.printf("\\%03o", c);
      } else {
        out.put(static_cast<char>(c));
      }
      ++*column;
      break;
  }
}

bool copy_postscript_document(ByteInput& in, std::FILE* file, Sink& out) {
  const int c0 = in.get();
  const int c1 = c0 == EOF ? EOF : in.get();
  if (c0 != '%' || c1 != '!') {
    // Pushed back in reverse, so the next read returns c0 first.
    in.unget(c1);
    in.unget(c0);
    return false;
  }
  out.puts("%!");
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.write(buffer, got);
  return true;
}

}  // namespace pfont
