// iconv module ibmj_TO_eucJP: IBM Japanese EBCDIC (code page 939 layout,
// kanji between SO 0x0E and SI 0x0F) to EUC-JP. Single bytes go through the
// Latin variant of the EBCDIC table.
#include "iconv/ebcdic_single.h"
#include "iconv/ibm_tables.h"
#include "iconv/icv_frame.h"
#include "iconv/user_defined.h"

namespace {

using icv::in_range;
using icv::Step;

constexpr unsigned kShiftOut = 0x0E, kShiftIn = 0x0F;

struct IbmToEuc {
  // EUC-JP has no shift bytes, so a reset returns to single-byte mode and writes nothing.
  static constexpr int kShiftToSingle = -1;

  static Step step(const std::uint8_t* in, std::size_t left, int mode, icv::CharOut& out) {
    Step s;
    const unsigned b0 = in[0];
    if (ebcdic::take_shift(b0, kShiftOut, kShiftIn, s)) return s;
    s.mode = mode;
    if (mode == icv::kSingleByte) {
      s.used = 1;
      ebcdic::put_single_euc(ebcdic::kEtoaLatin[b0], out);
      return s;
    }
    // The lone first byte stays unconsumed, so the caller must pass it again with its second byte.
    if (left < 2) return Step::fail(EINVAL);
    const unsigned b1 = in[1];
    s.used = 2;
    if (b0 == 0x40) {
      if (b1 != 0x40) return Step::fail(EILSEQ);
      out.put16(0xA1A1);
    } else if (in_range(b0, 0x41, 0x68)) {
      if (!in_range(b1, 0x41, 0xFE)) return Step::fail(EILSEQ);
      const unsigned entry = ibm_tables::kIbmRows[b0 - 0x41][b1 - 0x41];
      // 0xFFFF also has bit 7 set, so this test must come before the one on that bit.
      if (entry == 0xFFFF) {
        out.put16(0xA2AE);
      } else if (entry & 0x80) {
        out.put16(entry);
      } else {
        out.put(0x8F);
        out.put(entry >> 8);
        // The clear bit 7 only marks the three-byte form and is set again here: an entry 0xB021
        // goes out as 8F B0 A1.
        out.put((entry & 0xFF) | 0x80);
      }
    } else if (in_range(b0, 0x69, 0x7F)) {
      if (!in_range(b1, 0x41, 0xFE)) return Step::fail(EILSEQ);
      // A row holds 190 codes, so the index runs on across rows: 0x69FE gives 189, 0x6A41 gives
      // 190, 0x7FFE gives 4369.
      udc::put_euc(out, (b0 - 0x69) * 190 + (b1 - 0x41));
    } else {
      return Step::fail(EILSEQ);
    }
    return s;
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(IbmToEuc)
