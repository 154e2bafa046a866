// Readers of the Epson filters. EUC-TW: one byte below 0x80, two bytes
// 0xA1-0xFE (plane 1), four bytes from 0x8E (plane of the second byte -
// 0xA0) or 0x8F (plane 0). Big5: a lead byte 0xA1-0xFE and the byte after.
#include "print/epson/epson_filter.h"


#include "kit/regular_file.h"
#include "kit/root.h"
#include "platform/hrv/hrv.h"
#include "print/common/invoked_name.h"

namespace epson {

namespace {

// With maskCodeBytes set, a lookup for the bytes 0xA4 0xA1 reaches the font as 0x24 0x21.
pfont::PcfBuildPolicy epsonPolicy() {
  pfont::PcfBuildPolicy p;
  p.maskCodeBytes = true;
  p.reportOpenFailure = true;
  return p;
}

// A character cut off by the end of the input is filled up with 0xFF, so both readers have all its
// bytes; their next getc then ends the loop.
int readOr0xFF(std::FILE* in) {
  const int c = std::getc(in);
  return c == EOF ? 0xFF : c;
}

}  // namespace

EpsonName parseInvokedName(const char* invokedName) {
  const pfont::InvokedName parts = pfont::SplitInvokedName(invokedName);
  EpsonName name;
  name.codeSet = parts.first;
  name.printer = parts.second;
  return name;
}

// Any code set other than "big5" is read as EUC-TW; one that is neither "big5" nor "cns" gets no
// converter, and its resident characters are sent with the bytes they came in.
EpsonFilter::EpsonFilter(const EpsonName& name, pfont::Sink& out, std::FILE* messages)
    : name_(name),
      messages_(messages),
      big5_(name.codeSet == "big5"),
      converter_(name.codeSet == "big5" ? ceuctobig5 : name.codeSet == "cns" ? ceuctocns : nullptr),
      planes_(epsonPolicy(), messages),
      writer_(out, name.codeSet == "big5", messages) {}

EpsonFilter::~EpsonFilter() {
  // The descriptor is opened by the first Big5 conversion, so -1 here means there is nothing to
  // close.
  if (toEuc_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toEuc_);
}

std::string EpsonFilter::configPath() const {
  return kit::rooted("/usr/lib/lp/files") + "/" + name_.codeSet + "." + name_.printer + ".conf";
}

bool EpsonFilter::read_config() {
  const std::string path = configPath();
  std::FILE* in = kit::fopenRegularFile(path.c_str());
  if (in == nullptr) {
    std::fprintf(messages_, "Can not open file: %s\n", path.c_str());
    return false;
  }
  const pfont::ConfigRules rules = big5_ ? pfont::ConfigRules{1, 0} : pfont::ConfigRules{2, 0x8080};
  // Takes both the resident ranges and the font planes, so this has to run before print, which
  // consults the two for every multibyte character.
  pfont::parse_config(in, rules, &ranges_, &planes_, messages_);
  std::fclose(in);
  return true;
}

void EpsonFilter::print(std::FILE* in) {
  writer_.open_printer(name_.printer);
  if (big5_) {
    readBig5(in);
  } else {
    readCns(in);
  }
  writer_.close_printer(name_.printer);
}

void EpsonFilter::readCns(std::FILE* in) {
  int c;
  while ((c = std::getc(in)) != EOF) {
    int length = 1, plane = 0;
    if (c >= 0xA1 && c <= 0xFE) {
      length = 2;
      plane = 1;
    } else if (c == 0x8E || c == 0x8F) {
      length = 4;
    }
    // The zeros after the first byte matter: the writer sends plane 0 text up to the first zero
    // byte.
    unsigned char bytes[5] = {static_cast<unsigned char>(c), 0, 0, 0, 0};
    if (length == 1) {
      writer_.send_to_printer(bytes, 0, nullptr, 0);
      continue;
    }
    for (int i = 1; i < length; ++i) bytes[i] = static_cast<unsigned char>(readOr0xFF(in));
    // 0xA2 gives plane 2. A second byte below 0xA0 gives a negative plane and 0xFF gives 95, which
    // is why the plane is checked again before the font lookup.
    if (c == 0x8E) plane = bytes[1] - 0xA0;
    if (pfont::in_code_range(bytes, length, plane, ranges_)) {
      unsigned char out[3] = {bytes[length - 2], bytes[length - 1], 0};
      if (converter_ != nullptr) converter_(out, bytes);
      writer_.send_to_printer(out, plane, nullptr, 0);
      continue;
    }
    const unsigned char row = length == 2 ? bytes[0] : bytes[2];
    const unsigned char column = length == 2 ? bytes[1] : bytes[3];
    unsigned char glyph[pfont::kGlyphBytes] = {};
    int size = 0;
    // Skipping the lookup leaves size 0. The glyph pointer is still passed on, and that, not the
    // size, tells the writer that the character is not resident.
    if (plane >= 1 && plane < pfont::kPlaneCount) size = planes_.get_bitmap(row, column, plane, glyph);
    // The masked pair is not printed; with the plane it is the key under which the writer finds an
    // already downloaded glyph.
    const unsigned char code[3] = {static_cast<unsigned char>(row & 0x7F),
                                   static_cast<unsigned char>(column & 0x7F), 0};
    writer_.send_to_printer(code, plane, glyph, size);
  }
}

// Opens the converter on first use. After a failed open the descriptor is still -1, so the next
// character tries again.
bool EpsonFilter::big5ToEuc(const unsigned char big5[2], unsigned char euc[4], int* length) {
  if (toEuc_ == reinterpret_cast<iconv_t>(-1)) {
    toEuc_ = iconv_open("EUC-TW", "BIG5");
    if (toEuc_ == reinterpret_cast<iconv_t>(-1)) return false;
  }
  char in[2] = {static_cast<char>(big5[0]), static_cast<char>(big5[1])};
  char* ip = in;
  char* op = reinterpret_cast<char*>(euc);
  size_t il = 2, ol = 4;
  const size_t r = iconv(toEuc_, &ip, &il, &op, &ol);
  // Puts the descriptor back in its initial state, so a failed conversion cannot affect the next
  // character.
  iconv(toEuc_, nullptr, nullptr, nullptr, nullptr);
  *length = static_cast<int>(4 - ol);
  // Only a conversion that used both input bytes and gave a two-byte or four-byte EUC code counts;
  // readBig5 indexes euc by this length.
  return r != static_cast<size_t>(-1) && il == 0 && (*length == 2 || *length == 4);
}

void EpsonFilter::readBig5(std::FILE* in) {
  int c;
  while ((c = std::getc(in)) != EOF) {
    if (c < 0xA1 || c > 0xFE) {
      const unsigned char single[2] = {static_cast<unsigned char>(c), 0};
      writer_.send_to_printer(single, 0, nullptr, 0);
      continue;
    }
    const unsigned char code[3] = {static_cast<unsigned char>(c),
                                   static_cast<unsigned char>(readOr0xFF(in)), 0};
    if (pfont::in_code_range(code, 2, 1, ranges_)) {
      writer_.send_to_printer(code, 1, nullptr, 0);
      continue;
    }
    // Glyphs come from the CNS fonts: Big5 trail bytes cannot be masked to
    // 7 bits without merging 0x40-0x7E with 0xC0-0xFE.
    unsigned char euc[4] = {};
    int length = 0;
    unsigned char glyph[pfont::kGlyphBytes] = {};
    int size = 0;
    if (big5ToEuc(code, euc, &length)) {
      // A two-byte result is plane 1; 0x8E 0xA2 and two more bytes is plane 2. The last two bytes
      // are row and column in both forms.
      const int plane = length == 2 ? 1 : euc[1] - 0xA0;
      size = planes_.get_bitmap(euc[length - 2], euc[length - 1], plane, glyph);
    }
    // The plane is 1 even when the glyph came from another CNS plane: the key is the Big5 code,
    // and the Big5 writer refuses other planes. A failed conversion arrives with size 0 and prints
    // as the blank.
    writer_.send_to_printer(code, 1, glyph, size);
  }
}

}  // namespace epson
