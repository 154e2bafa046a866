// ESC/P output of the Epson filters. Sequences: ESC @ reset, FS & Chinese
// mode, FS . single-byte mode, ESC P pica, SO and ESC n planes 1 and 2 of
// the CNS printer, FS 2 <user code> <72 bytes> a user-defined character
// (24 columns left to right, three bytes each, most significant bit on top).
#include "print/epson/escp_writer.h"

#include <cstring>

namespace epson {

namespace {

const char kReset[] = "\x1b\x40";
const char kChinese[] = "\x1c\x26";
const char kSingleByte[] = "\x1c\x2e";
const char kPica[] = "\x1b\x50";
const char kPlane1[] = "\x0e";
const char kPlane2[] = "\x1b\x6e";
const char kDefine[] = "\x1c\x32";

// The printers' blanks, for characters whose glyph cannot be had.
const unsigned char kCnsBlank[3] = {0x21, 0x21, 0};
const unsigned char kBig5Blank[3] = {0xA1, 0x40, 0};

}  // namespace

void EscpWriter::open_printer(const std::string& printer) {
  if (printer == "epson") {
    out_.puts(kReset);
  } else {
    std::fprintf(messages_, "Error: %s printer not supported\n", printer.c_str());
  }
}

void EscpWriter::close_printer(const std::string& printer) { open_printer(printer); }

void EscpWriter::init_bitmap_tbl(int count) {
  for (int s = 0; s < count; ++s) {
    Slot& slot = slots_[s];
    slot.plane = 'X';
    if (big5_) {
      slot.userCode[0] = s < 63 ? 0xFA : 0xFB;
      slot.userCode[1] = static_cast<unsigned char>(s < 63 ? 0xC0 + s : s + 1);
    } else {
      slot.userCode[0] = 0xFE;
      slot.userCode[1] = static_cast<unsigned char>(0x21 + s);
    }
  }
}

int EscpWriter::search_bitmap_tbl(const unsigned char* code, int plane, bool* isNew) {
  int firstFree = -1;
  const char planeByte = static_cast<char>('0' + plane);
  for (int s = 0; s < kSlots; ++s) {
    const Slot& slot = slots_[s];
    if (slot.plane == 'X') {
      if (firstFree < 0) firstFree = s;
    } else if (slot.plane == planeByte && slot.code[0] == code[0] && slot.code[1] == code[1]) {
      *isNew = false;
      return s;
    }
  }
  *isNew = true;
  if (firstFree >= 0) return firstFree;
  // Full: the first 32 slots are used again.
  init_bitmap_tbl(kRecycledSlots);
  return 0;
}

const EscpWriter::Slot& EscpWriter::assign_bitmap_tbl(const unsigned char* code, int plane,
                                                      const unsigned char* glyph) {
  bool isNew = false;
  Slot& slot = slots_[search_bitmap_tbl(code, plane, &isNew)];
  if (isNew) {
    slot.plane = static_cast<char>('0' + plane);
    slot.code[0] = code[0];
    slot.code[1] = code[1];
    std::memcpy(slot.pattern, glyph, sizeof slot.pattern);
    out_.puts(kDefine);
    out_.write(reinterpret_cast<const char*>(slot.userCode), 2);
    out_.write(reinterpret_cast<const char*>(slot.pattern), sizeof slot.pattern);
  }
  return slot;
}

void EscpWriter::enterChinese(int plane) {
  if (big5_) {
    if (mode_ != 1) out_.puts(kChinese);
    return;
  }
  if (mode_ < 1) {
    out_.puts(kChinese);
  } else if (plane == 1 && mode_ >= 2) {
    out_.puts(kPlane1);
  } else if (plane == 2 && (mode_ == 1 || mode_ > 2)) {
    out_.puts(kPlane2);
  }
}

void EscpWriter::resident(const unsigned char* code, int plane) {
  enterChinese(plane);
  out_.write(reinterpret_cast<const char*>(code), 2);
  mode_ = plane;
}

void EscpWriter::send_to_printer(const unsigned char* code, int plane, const unsigned char* glyph,
                                 int size) {
  if (!started_) {
    init_bitmap_tbl(kSlots);
    mode_ = 0;
    started_ = true;
  }
  if (glyph == nullptr) {
    if (plane == 0) {
      if (mode_ != 0) out_.puts(kSingleByte);
      if (mode_ != 0 || !big5_) out_.puts(kPica);
      out_.write(reinterpret_cast<const char*>(code), std::strlen(reinterpret_cast<const char*>(code)));
      mode_ = 0;
    } else {
      resident(code, plane);
    }
    return;
  }
  if (plane < 1 || plane > (big5_ ? 1 : pfont::kPlaneCount - 1)) {
    std::fprintf(messages_, "Warning: Invalid plane # %d\n", plane);
    return;
  }
  if (size == 0) {
    // No glyph to download (the printer would take the next 72 bytes as its
    // pattern): the printer's own blank.
    resident(big5_ ? kBig5Blank : kCnsBlank, 1);
    return;
  }
  if (big5_ ? mode_ != 1 : mode_ < 1) out_.puts(kChinese);
  const Slot& slot = assign_bitmap_tbl(code, plane, glyph);
  out_.write(reinterpret_cast<const char*>(slot.userCode), 2);
  mode_ = plane;
}

}  // namespace epson
