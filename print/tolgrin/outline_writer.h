// Outline mode of the GBK filter: every character, ASCII included, drawn as
// the filled outline of its TrueType glyph at the chosen size.
#ifndef PRINT_TOLGRIN_OUTLINE_WRITER_H
#define PRINT_TOLGRIN_OUTLINE_WRITER_H

#include <cstdint>
#include <cstdio>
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
  bool lookup(uint32_t code, uint32_t* glyph) const;
  void outline(uint32_t glyph, int size);
  void endPage();

  pfont::Sink& out_;
  const Settings& settings_;
  TrueTypeOutlines& font_;
  PaperInfo paper_{};
  int y_ = 0, lines_ = 0;
  bool newPage_ = true;
  std::vector<uint32_t> candiCode;
};

}  // namespace tolgrin

#endif
