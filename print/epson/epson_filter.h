// The Epson filters: EUC-TW text (cns.epson.filter) or Big5 text
// (big5.epson.filter) to ESC/P, resident characters where the printer's
// configuration accepts them, downloaded 24-dot glyphs elsewhere.
#ifndef PRINT_EPSON_EPSON_FILTER_H
#define PRINT_EPSON_EPSON_FILTER_H

#include <iconv.h>

#include <cstdio>
#include <string>

#include "print/common/filterconf.h"
#include "print/common/pcf.h"
#include "print/common/sink.h"
#include "print/epson/escp_writer.h"

namespace epson {

using Converter = int (*)(unsigned char* out, const unsigned char* in);

struct EpsonName {
  std::string codeSet;  // "cns" or "big5"
  std::string printer;  // "epson"
};

// "<code set>.<printer>.filter", by the base name of the invoked name.
EpsonName parseInvokedName(const char* invokedName);

class EpsonFilter {
 public:
  EpsonFilter(const EpsonName& name, pfont::Sink& out, std::FILE* messages = stderr);
  ~EpsonFilter();

  std::string configPath() const;
  // False when the configuration file cannot be opened.
  bool read_config();
  void print(std::FILE* in);

  pfont::GlyphPlanes& planes() { return planes_; }

 private:
  void readCns(std::FILE* in);
  void readBig5(std::FILE* in);
  bool big5ToEuc(const unsigned char big5[2], unsigned char euc[4], int* length);

  EpsonName name_;
  std::FILE* messages_;
  bool big5_;
  Converter converter_;
  pfont::CodeRanges ranges_;
  pfont::GlyphPlanes planes_;
  EscpWriter writer_;
  iconv_t toEuc_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace epson

#endif
