// PostScript of the GBK filter's outline mode. Glyph coordinates are in
// tenths of a point (procedure H scales by 72/720); a two-byte character
// advances by the character size, a single byte by half of it; lines are
// half the paper's line step plus the size apart.
#include "print/tolgrin/outline_writer.h"

#include "print/tolgrin/code_counts.h"
#include "print/tolgrin/gbktounicode.h"

namespace tolgrin {

namespace {

// H takes x and y, moves the origin there and saves the graphics state that K restores, so each H
// needs its K. Because outlines are drawn from the origin, one text serves every position on the
// page. R likewise pairs with the gsave that opens a page.
const char* const kProlog[] = {
    "%!PS-Adobe-3.0",
    "%%Creator: TrueType filter",
    "%%EndComments",
    "/M {moveto} bind def",
    "/L {lineto} bind def",
    "/C {curveto} bind def",
    "/R {grestore showpage} bind def",
    "/H {moveto gsave currentpoint translate 72 720 div 72 720 div scale} bind def",
    "/K {fill grestore} bind def",
    "%%EndProlog",
};

}  // namespace

bool OutlineWriter::lookup(uint32_t code, uint32_t* glyph) {
  // A reference into the table, so the assignment below stores the result. Failures are kept as
  // kNoGlyph, and each code is searched in the font once.
  int32_t& kept = glyphOf_[code & 0xFFFF];
  if (kept == kNotLookedUp) {
    // Two-byte codes go through the GBK table; single bytes are used as Unicode values unchanged.
    const uint32_t unicode = code >= 0x100 ? GbktoUnicode(code) : code;
    uint32_t found = 0;
    kept = font_.GetIndexFromWordCode(unicode, &found) ? static_cast<int32_t>(found) : kNoGlyph;
  }
  if (kept == kNoGlyph) return false;
  *glyph = static_cast<uint32_t>(kept);
  return true;
}

void OutlineWriter::outline(uint32_t glyph, int size) {
  // Kept outlines hold for one size only, so another size empties the store. The first call sets
  // it up.
  if (size != keptSize_ || outlineText_.empty()) {
    outlineText_.assign(0x10000, std::string());
    isKept_.assign(0x10000, false);
    keptOutlineBytes_ = 0;
    keptSize_ = size;
  }
  // isKept_ is needed beside the text, since a glyph without contours has an empty outline that is
  // still worth keeping.
  if (glyph < 0x10000 && isKept_[glyph]) {
    out_.write(outlineText_[glyph].data(), outlineText_[glyph].size());
    return;
  }
  // The limit is tested before an outline is added, so the total can pass it by one outline. Later
  // glyphs are drawn straight to the output.
  if (glyph >= 0x10000 || keptOutlineBytes_ >= kMaxKeptOutlineBytes) {
    font_.DrawGlyphOutline(glyph, 0, 0, size * 10, size * 10, out_);
    return;
  }
  pfont::StringSink text;
  font_.DrawGlyphOutline(glyph, 0, 0, size * 10, size * 10, text);
  out_.write(text.text.data(), text.text.size());
  keptOutlineBytes_ += text.text.size();
  outlineText_[glyph] = std::move(text.text);
  isKept_[glyph] = true;
}

void OutlineWriter::GetCodeInfoTT(std::FILE* in, size_t fileSize, int size) {
  for (uint32_t code : frequentCodes(in, fileSize, true, kMaxOutlineProcedures)) {
    candiCode.push_back(code);
    isCandidate_[code] = true;
    uint32_t glyph = 0;
    if (lookup(code, &glyph)) {
      out_.printf("/C%x { H ", code);
      outline(glyph, size);
      out_.puts("K }def ");
    } else {
      // No glyph: the call's position is dropped and nothing is drawn (the
      // outline prolog has no show operator and no font).
      out_.printf("/C%x {pop pop }def ", code);
    }
  }
}

void OutlineWriter::endPage() {
  out_.puts("R\n");
  y_ = paper_.firstY;
  lines_ = 0;
  newPage_ = true;
}

void OutlineWriter::send_to_ps(std::FILE* in, size_t fileSize, int size) {
  paper_ = paperinfo[settings_.paper_type];
  // Both baselines drop by the character size, so the comparison that detects landscape pages
  // still holds.
  paper_.firstY -= size;
  paper_.landscapeY -= size;
  if (settings_.rotate_flag) paper_.firstY = paper_.landscapeY;
  for (const char* line : kProlog) {
    out_.puts(line);
    out_.put('\n');
  }
  out_.put('\n');
  if (!settings_.stdinFlag) {
    // The procedures must precede the first page that calls them. Counting leaves the file at its
    // end, hence the rewind.
    GetCodeInfoTT(in, fileSize, size);
    std::rewind(in);
  }
  out_.puts("\n\n");

  // Standard input: procedures defined on first use.
  std::vector<bool> isDefined(0x10000, false);
  size_t definedCount = 0;
  int x = paper_.left;
  int column = 0;
  int page = 1;
  y_ = paper_.firstY;
  lines_ = 0;
  newPage_ = true;
  int c;
  while ((c = std::getc(in)) != EOF) {
    // The page is opened before the byte is examined, so a form feed or line feed that ends the
    // page has a gsave to match.
    if (newPage_) {
      out_.printf("%%%%Page: %d\n", page);
      out_.puts("gsave \n");
      if (paper_.firstY == paper_.landscapeY) {
        out_.printf("90 rotate 0 %d translate\n", -60 - paper_.landscapeY);
      }
      ++page;
      newPage_ = false;
    }
    uint32_t code = static_cast<uint32_t>(c);
    const bool twoByte = c >= 0x80;
    if (twoByte) {
      const int next = std::getc(in);
      // A missing trail byte is read as 0xFF, as in frequentCodes, so both passes form the same
      // code.
      code = code << 8 | static_cast<uint32_t>(next == EOF ? 0xFF : next);
    } else if (c == 8) {
      continue;
    } else if (c == 9) {
      // Advances to the next multiple of 8, by at least one column. From column 3, n is 5 and x
      // grows by two whole sizes.
      int n = 0;
      do {
        ++n;
      } while ((column + n) % 8 != 0);
      column += n;
      x += (n / 2) * size;
      continue;
    } else if (c == 10) {
      y_ -= paper_.lineStep / 2 + size;
      x = paper_.left;
      column = 0;
      if (page_full_after_line(settings_, paper_, y_, &lines_)) endPage();
      continue;
    } else if (c == 12) {
      endPage();
      x = paper_.left;
      column = 0;
      continue;
    }

    uint32_t glyph = 0;
    const bool found = lookup(code, &glyph);
    if (!settings_.stdinFlag) {
      // Candidates are called even without a glyph, since their procedure then just removes the
      // position.
      if (isCandidate_[code]) {
        out_.printf("%d %d C%x ", x, y_, code);
      } else if (found && glyph != 3) {
        out_.printf("%d %d H ", x, y_);
        outline(glyph, size);
        out_.puts("K ");
      }
    } else if (isDefined[code]) {
      out_.printf("%d %d C%x ", x, y_, code);
    } else if (definedCount < kMaxOutlineProcedures) {
      if (found) {
        out_.printf("/C%x { H ", code);
        outline(glyph, size);
        out_.puts("K }def ");
        out_.printf("%d %d C%x ", x, y_, code);
        isDefined[code] = true;
        ++definedCount;
      }
    } else if (found) {
      out_.printf("%d %d H ", x, y_);
      outline(glyph, size);
      out_.puts("K ");
    }
    // The position advances even when nothing was drawn, so a character without glyph leaves a gap
    // of its normal width.
    if (twoByte) {
      x += size;
      column += 2;
    } else {
      x += size / 2;
      column += 1;
    }
  }
  // Only an open page is closed: no empty page after a final form feed.
  if (!newPage_) out_.puts("R\n");
  out_.puts("\n%%EOF\n");
}

}  // namespace tolgrin
