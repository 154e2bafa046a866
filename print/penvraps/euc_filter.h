// The EUC text filter: reads EUC-KR, EUC-CN, EUC-TW or Big5 text and hands
// each character to the printer back end, with the glyph of every character
// the printer cannot print by itself.
#ifndef PRINT_PENVRAPS_EUC_FILTER_H
#define PRINT_PENVRAPS_EUC_FILTER_H

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "print/common/byte_input.h"
#include "print/common/filterconf.h"
#include "print/common/pcf.h"
#include "print/common/sink.h"
#include "print/penvraps/filter_name.h"
#include "print/penvraps/ps_writer.h"

namespace penvraps {

// Codes the document should show as a blank of a two-byte character: plane
// 0 multi-byte characters, planes outside 1 to 16 and unconvertible Big5.
constexpr uint32_t kBlankPlane = 31;

constexpr int kMaxDefinedGlyphs = 8192;

using pfont::ByteInput;

class EucFilter {
 public:
  EucFilter(const std::string& locale, const FilterName& name, pfont::Sink& out,
            std::FILE* messages = stderr);
  ~EucFilter();

  // Reads the printer's configuration, or takes the built-in fonts.
  void read_config();
  void setRotate();
  // One document.
  void print_file(std::FILE* in);

  pfont::GlyphPlanes& planes() { return planes_; }
  const pfont::CodeRanges& ranges() const { return ranges_; }
  std::string search_conf_file() const;

 private:
  void builtinFonts();
  void filter_file(ByteInput& in);
  void send(uint32_t code, const unsigned char* bitmap, int size);
  bool big5_to_euc(const unsigned char in[2], unsigned char out[4]);
  void sendMultiByte(const unsigned char* bytes, int length, int plane);

  std::string locale_;
  FilterName name_;
  pfont::Sink& out_;
  std::FILE* messages_;
  pfont::CodeRanges ranges_;
  pfont::GlyphPlanes planes_;
  PsWriter writer_;
  std::vector<uint32_t> defined_;
  iconv_t big5_ = reinterpret_cast<iconv_t>(-1);
  bool big5Tried_ = false;
};

uint32_t encoding(int plane, unsigned char row, unsigned char column);
bool isbig5(unsigned char b0, unsigned char b1);

}  // namespace penvraps

#endif
