// Reader and configuration of the EUC text filter. A character of the input
// is one byte (ASCII), two bytes 0xA1-0xFE (plane 1), four bytes from 0x8E
// (EUC-TW plane of the second byte - 0xA0) or from 0x8F; in the Big5 locale
// a Big5 pair is converted to EUC-TW first.
#include "print/penvraps/euc_filter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "kit/regular_file.h"
#include "kit/root.h"
#include "print/common/ps_glyphs.h"

namespace penvraps {

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// Plane takes bits 16 to 20, row bits 8 to 14 and column bits 0 to 6. The top bit of row and
// column is dropped: plane 1 with bytes 0xB0 0xA1 gives 0x13021. A plane above 31 would wrap, so
// kBlankPlane is the highest that fits.
uint32_t encoding(int plane, unsigned char row, unsigned char column) {
  return static_cast<uint32_t>(plane & 31) << 16 | static_cast<uint32_t>(row & 0x7F) << 8 |
         (column & 0x7F);
}

bool isbig5(unsigned char b0, unsigned char b1) {
  const bool lead = (b0 >= 0xA1 && b0 <= 0xC5) || (b0 >= 0xC9 && b0 <= 0xF9);
  const bool trail = (b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0xA1 && b1 <= 0xFE);
  // Lead byte 0xC6 pairs only with the low trail range, and 0xC7 and 0xC8 lead no pair at all.
  return (lead && trail) || (b0 == 0xC6 && b1 >= 0x40 && b1 <= 0x7E);
}

EucFilter::EucFilter(const std::string& locale, const FilterName& name, pfont::Sink& out,
                     std::FILE* messages)
    : locale_(locale),
      name_(name),
      out_(out),
      messages_(messages),
      planes_(pfont::PcfBuildPolicy{}, messages),
      writer_(out) {}

EucFilter::~EucFilter() {
  // The -1 value is both the initial state and what iconv_open returns on failure, so in either
  // case there is nothing to close.
  if (big5_ != reinterpret_cast<iconv_t>(-1)) iconv_close(big5_);
}

void EucFilter::setRotate() {
  // Only the name changes here; the pages turn when print_file next passes it to open_ps_printer.
  // Because search_conf_file builds its file name from the same field, calling this before
  // read_config would also select another configuration.
  if (name_.printer == "ps") name_.filter = "rotate";
}

std::string EucFilter::search_conf_file() const {
  const std::string dir = kit::rooted("/usr/lib/lp/files");
  const std::string file = name_.filter + "." + name_.printer + ".conf";
  // A named locale gets its path back without a check that the file exists; read_config finds that
  // out when it opens it. Only the C or empty locale searches the directories, and the first hit
  // wins.
  if (!locale_.empty() && locale_ != "C") return dir + "/" + locale_ + "/" + file;
  for (const char* sub : {"", "ko/", "zh/", "zh_TW/"}) {
    const std::string path = dir + "/" + sub + file;
    if (exists(path)) return path;
  }
  return std::string();
}

void EucFilter::read_config() {
  const std::string path = search_conf_file();
  std::FILE* in = path.empty() ? nullptr : kit::fopenRegularFile(path.c_str());
  if (in == nullptr) {
    builtinFonts();
    return;
  }
  pfont::parse_config(in, pfont::ConfigRules{}, &ranges_, &planes_, messages_);
  std::fclose(in);
}

void EucFilter::builtinFonts() {
  const std::string& l = locale_;
  auto take = [this](int plane, const std::string& path) {
    if (exists(path)) planes_.setFontPath(plane, path.c_str());
  };
  if (l == "ko" || l == "ko_KR.EUC") {
    take(1, kit::rooted("/usr/ventwin/lib/locale/ko/X11/fonts/75dpi/myeongjo24.pcf.Z"));
  } else if (l == "zh" || l == "zh_CN.EUC") {
    take(1, kit::rooted("/usr/ventwin/lib/locale/zh/X11/fonts/75dpi/song24.pcf.Z"));
  } else if (l == "zh_TW" || l == "zh_TW.EUC" || l == "zh_TW.BIG5") {
    const std::string dir = kit::rooted("/usr/ventwin/lib/locale/zh_TW/X11/fonts/75dpi/");
    // Plane 1 stands for the whole set: without its file, no other plane is tried.
    if (!exists(dir + "mingL1-24.pcf.Z")) return;
    for (int plane = 1; plane <= 16; ++plane) {
      take(plane, dir + "mingL" + std::to_string(plane) + "-24.pcf.Z");
    }
  } else {
    std::fputs("no font available\n", messages_);
  }
}

void EucFilter::print_file(std::FILE* file) {
  ByteInput in(file);
  // A document that copy_postscript_document has dealt with must not get a prolog and trailer
  // around it as well.
  if (name_.printer == "ps" && pfont::copy_postscript_document(in, file, out_)) return;
  if (name_.printer == "ps") writer_.open_ps_printer(name_.filter.c_str());
  filter_file(in);
  if (name_.printer == "ps") writer_.close_ps_printer();
}

void EucFilter::send(uint32_t code, const unsigned char* bitmap, int size) {
  // For another printer type the input is still read and decoded, but nothing is written.
  if (name_.printer == "ps") writer_.send_to_ps_printer(code, bitmap, size);
}

bool EucFilter::big5_to_euc(const unsigned char in[2], unsigned char out[4]) {
  // The converter is opened once, at the first Big5 pair, so a failure is reported once; every
  // later pair then returns false and becomes a blank.
  if (!big5Tried_) {
    big5Tried_ = true;
    big5_ = iconv_open("zh_TW-euc", "zh_TW-big5");
    if (big5_ == reinterpret_cast<iconv_t>(-1)) {
      std::fputs("can not open zh_TW-big5 to zh_TW-euc conversion\n", messages_);
    }
  }
  if (big5_ == reinterpret_cast<iconv_t>(-1)) return false;
  char source[2] = {static_cast<char>(in[0]), static_cast<char>(in[1])};
  char* inPtr = source;
  size_t inLeft = 2;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = 4;
  const size_t done = iconv(big5_, &inPtr, &inLeft, &outPtr, &outLeft);
  // Puts the converter back in its initial state, so that a failed pair cannot affect the next
  // one.
  iconv(big5_, nullptr, nullptr, nullptr, nullptr);
  const size_t produced = 4 - outLeft;
  if (done == static_cast<size_t>(-1) || inLeft != 0) return false;
  return (out[0] == 0x8E && produced == 4) || (out[0] != 0x8E && produced == 2);
}

// A character of two or four bytes: a code the printer has, or a glyph from
// the plane's font, defined once in the document.
void EucFilter::sendMultiByte(const unsigned char* bytes, int length, int plane) {
  if (plane < 1 || plane > 16) {
    send(encoding(kBlankPlane, 0, 0), nullptr, 0);
    return;
  }
  // In the four-byte form the first two bytes only select the plane, so row and column are the
  // last two.
  const unsigned char row = length == 2 ? bytes[0] : bytes[2];
  const unsigned char column = length == 2 ? bytes[1] : bytes[3];
  if (pfont::in_code_range(bytes, length, plane, ranges_)) {
    // The printer's own code: this filter has no conversion of its own and
    // passes row and column on.
    send(encoding(plane, row, column), nullptr, 0);
    return;
  }
  const uint32_t code = encoding(plane, row, column);
  if (std::find(defined_.begin(), defined_.end(), code) != defined_.end()) {
    send(code, nullptr, 0);
    return;
  }
  if (defined_.size() < static_cast<size_t>(kMaxDefinedGlyphs)) {
    // The code is recorded before its glyph is looked up, so a character without a glyph is not
    // looked up again while it stays listed.
    defined_.push_back(code);
  } else {
    // A full list keeps its length by replacing its last entry; a code displaced this way has its
    // glyph fetched and sent again when it returns.
    defined_.back() = code;
  }
  unsigned char bitmap[pfont::kGlyphBytes];
  const int size = planes_.get_bitmap(code, bitmap);
  send(code, size > 0 ? bitmap : nullptr, size);
}

void EucFilter::filter_file(ByteInput& in) {
  // Glyph procedures belong to one document, and the writer forgets its own set in
  // open_ps_printer; a list kept from the previous document would suppress definitions that this
  // one needs.
  defined_.clear();
  const bool big5Locale = locale_ == "zh_TW.BIG5";
  for (;;) {
    const int c0 = in.get();
    if (c0 == EOF) break;
    const unsigned char b0 = static_cast<unsigned char>(c0);
    const int c1 = in.get();
    // Tested before the EUC forms because the lead bytes overlap 0xA1-0xFE. A pair that fails,
    // such as one led by 0xC7, is decoded as EUC below.
    if (big5Locale && c1 != EOF && isbig5(b0, static_cast<unsigned char>(c1))) {
      const unsigned char pair[2] = {b0, static_cast<unsigned char>(c1)};
      unsigned char euc[4] = {0, 0, 0, 0};
      if (!big5_to_euc(pair, euc)) {
        send(encoding(kBlankPlane, 0, 0), nullptr, 0);
      } else if (euc[0] == 0x8E) {
        sendMultiByte(euc, 4, euc[1] - 0xA0);
      } else {
        sendMultiByte(euc, 2, 1);
      }
      continue;
    }
    in.unget(c1);

    int length = 1;
    int plane = 0;
    if (b0 >= 0xA1 && b0 <= 0xFE) {
      length = 2;
      plane = 1;
    } else if (b0 == 0x8E || b0 == 0x8F) {
      length = 4;
    }
    if (length == 1) {
      // Masking also brings stray high bytes into the ASCII range: 0xA0 is sent as 0x20.
      send(b0 & 0x7F, nullptr, 0);
      continue;
    }
    // Bytes missing at the end of the input stay 0xFF, so a lone 0x8E gets plane 95 and prints as
    // a blank.
    unsigned char bytes[4] = {b0, 0xFF, 0xFF, 0xFF};
    for (int i = 1; i < length; ++i) {
      const int c = in.get();
      bytes[i] = c == EOF ? 0xFF : static_cast<unsigned char>(c);
    }
    // 0x8E 0xA2 gives plane 2. A second byte below 0xA0 gives a negative plane, which
    // sendMultiByte turns into a blank, while 0x8F keeps plane 0.
    if (b0 == 0x8E) plane = bytes[1] - 0xA0;
    if (plane == 0) {
      // A plane-0 character has no font: a blank of its width.
      send(encoding(kBlankPlane, 0, 0), nullptr, 0);
      continue;
    }
    sendMultiByte(bytes, length, plane);
  }
}

}  // namespace penvraps
