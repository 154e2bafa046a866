// iconv module ibmj_TO_eucJP: IBM Japanese EBCDIC (code page 939 layout,
// kanji between SO 0x0E and SI 0x0F) to EUC-JP. Single bytes go through the
// Latin variant of the EBCDIC table.
#include "iconv/ebcdic_tables.h"
#include "iconv/ibm_tables.h"
#include "iconv/icv_frame.h"
#include "iconv/user_defined.h"

namespace {

using icv::in_range;
using icv::Step;

constexpr unsigned kShiftOut = 0x0E, kShiftIn = 0x0F;

struct IbmToEuc {
  static constexpr int kShiftToSingle = -1;

  static Step step(const std::uint8_t* in, std::size_t left, int mode) {
    Step s;
    const unsigned b0 = in[0];
    if (b0 == kShiftOut || b0 == kShiftIn) {
      s.used = 1;
      s.mode = b0 == kShiftOut ? icv::kDoubleByte : icv::kSingleByte;
      return s;
    }
    s.mode = mode;
    if (mode == icv::kSingleByte) {
      s.used = 1;
      const unsigned a = ebcdic::kEtoaLatin[b0];
      if (a < 0x80 || in_range(a, 0x80, 0x8D) || in_range(a, 0x90, 0x9F)) {
        s.out.put(a);
      } else if (in_range(a, 0xA1, 0xDF)) {
        s.out.put(0x8E);
        s.out.put(a);
      } else {
        s.out.put('?');
      }
      return s;
    }
    if (left < 2) return Step::fail(EINVAL);
    const unsigned b1 = in[1];
    s.used = 2;
    if (b0 == 0x40) {
      if (b1 != 0x40) return Step::fail(EILSEQ);
      s.out.put16(0xA1A1);
    } else if (in_range(b0, 0x41, 0x68)) {
      if (!in_range(b1, 0x41, 0xFE)) return Step::fail(EILSEQ);
      const unsigned entry = ibm_tables::kIbmRows[b0 - 0x41][b1 - 0x41];
      if (entry == 0xFFFF) {
        s.out.put16(0xA2AE);
      } else if (entry & 0x80) {
        s.out.put16(entry);
      } else {
        s.out.put(0x8F);
        s.out.put(entry >> 8);
        s.out.put((entry & 0xFF) | 0x80);
      }
    } else if (in_range(b0, 0x69, 0x7F)) {
      if (!in_range(b1, 0x41, 0xFE)) return Step::fail(EILSEQ);
      udc::put_euc(s.out, (b0 - 0x69) * 190 + (b1 - 0x41));
    } else {
      return Step::fail(EILSEQ);
    }
    return s;
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(IbmToEuc)
