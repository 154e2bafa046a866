// Outline mode of the GBK filter: every character, ASCII included, drawn as
// the filled outline of its TrueType glyph at the chosen size.
#ifndef PRINT_TOLGRIN_OUTLINE_WRITER_H
#define PRINT_TOLGRIN_OUTLINE_WRITER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "print/common/sink.h"
#include "print/tolgrin/settings.h"
#include "print/tolgrin/ttf_outline.h"

namespace tolgrin {

constexpr size_t kMaxOutlineProcedures = 127;

class OutlineWriter {
 public:
  OutlineWriter(pfont::Sink& out, const Settings& settings, TrueTypeOutlines& font)
      : out_(out), settings_(settings), font_(font) {}

  // The whole document of a file (rewound after the pre-pass unless it is
  // standard input), characters of `size` points.
  void send_to_ps(std::FILE* in, size_t fileSize, int size);

 private:
  void GetCodeInfoTT(std::FILE* in, size_t fileSize, int size);
  bool lookup(uint32_t code, uint32_t* glyph);
  void outline(uint32_t glyph, int size);
  void endPage();

  pfont::Sink& out_;
  const Settings& settings_;
  TrueTypeOutlines& font_;
  PaperInfo paper_{};
  int y_ = 0, lines_ = 0;
  bool newPage_ = true;
  std::vector<uint32_t> candiCode;

  // What a document asks again and again, kept for the document: the
  // outcome of each code's glyph look-up, which codes have a procedure,
  // and the text of each glyph's outline at the document's size, up to
  // kMaxKeptOutlineBytes (a glyph past that is drawn afresh each time).
  // Codes are of one or two bytes, so each table has 65536 entries.
  static constexpr size_t kMaxKeptOutlineBytes = size_t(32) << 20;
  static constexpr int32_t kNotLookedUp = -2, kNoGlyph = -1;
  std::vector<int32_t> glyphOf_ = std::vector<int32_t>(0x10000, kNotLookedUp);
  std::vector<bool> isCandidate_ = std::vector<bool>(0x10000, false);
  std::vector<std::string> outlineText_;  // by glyph; empty: not kept
  std::vector<bool> isKept_;
  size_t keptOutlineBytes_ = 0;
  int keptSize_ = 0;
};

}  // namespace tolgrin

#endif
