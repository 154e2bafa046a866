// iconv module eucJP_TO_FujitsuJEF-kana-face: EUC-JP to Fujitsu JEF in its
// kana face. JEF encloses double-byte text in 0x28 (shift to double-byte)
// and 0x29 (back to single-byte); single bytes go through the katakana
// variant of the EBCDIC table.
#include "iconv/ebcdic_tables.h"
#include "iconv/icv_frame.h"
#include "iconv/jef_face_swap.h"
#include "iconv/jef_tables.h"

namespace {

using icv::in_range;
using icv::Step;

constexpr unsigned kShiftDouble = 0x28;
constexpr unsigned kShiftSingle = 0x29;
constexpr unsigned kSubstitute = 0x6F;  // EBCDIC "?"
constexpr unsigned kGeta = 0xA2AE;      // stands for a kanji JEF lacks

// JIS X 0212 code in EUC form -> JEF code, or kGeta.
unsigned x0212_to_jef(unsigned first, unsigned second) {
  if (!in_range(first, jef_tables::kX0212First, jef_tables::kX0212Last)) return kGeta;
  const unsigned code = jef_tables::kX0212Rows[first - jef_tables::kX0212First][second - 0xA1];
  return code == 0xFFFF ? kGeta : code;
}

struct EucToJef {
  static constexpr int kShiftToSingle = kShiftSingle;

  static Step single(unsigned byte, std::size_t used, int mode, icv::CharOut& out) {
    if (mode == icv::kDoubleByte) out.put(kShiftSingle);
    const unsigned e = ebcdic::kAtoeKana[byte];
    // A byte that would come out as a shift byte would put the reader out of
    // step with the text, so it is replaced like a byte without counterpart.
    out.put(e == ebcdic::kNo || e == kShiftDouble || e == kShiftSingle ? kSubstitute : e);
    return Step::took(used, icv::kSingleByte);
  }

  static Step twoByte(unsigned code, std::size_t used, int mode, icv::CharOut& out) {
    if (mode == icv::kSingleByte) out.put(kShiftDouble);
    out.put16(code);
    return Step::took(used, icv::kDoubleByte);
  }

  static Step step(const std::uint8_t* in, std::size_t left, int mode, icv::CharOut& out) {
    const unsigned b0 = in[0];
    if (b0 < 0x80 || in_range(b0, 0x80, 0x8D) || in_range(b0, 0x90, 0x9F)) return single(b0, 1, mode, out);
    if (b0 == 0xA0 || b0 == 0xFF) return Step::fail(EILSEQ);
    if (left < 2) return Step::fail(EINVAL);
    const unsigned b1 = in[1];
    if (b0 == 0x8E) {
      if (!in_range(b1, 0xA1, 0xDF)) return Step::fail(EILSEQ);
      return single(b1, 2, mode, out);
    }
    if (b0 == 0x8F) {
      if (!in_range(b1, 0xA1, 0xFE)) return Step::fail(EILSEQ);
      if (left < 3) return Step::fail(EINVAL);
      const unsigned b2 = in[2];
      if (!in_range(b2, 0xA1, 0xFE)) return Step::fail(EILSEQ);
      if (b1 >= 0xF5) return twoByte(((0x8A + (b1 - 0xF5)) << 8) | b2, 3, mode, out);
      return twoByte(x0212_to_jef(b1, b2), 3, mode, out);
    }
    // b0 is 0xA1 to 0xFE here.
    if (!in_range(b1, 0xA1, 0xFE)) return Step::fail(EILSEQ);
    if (b0 >= 0xF5) return twoByte(((0x80 + (b0 - 0xF5)) << 8) | b1, 2, mode, out);
    const unsigned code = (b0 << 8) | b1;
    if (code == 0xA1A1) return twoByte(0x4040, 2, mode, out);
    const unsigned face = _ktx_jefdb16_code_to_face(static_cast<std::uint16_t>(code));
    return twoByte((face >> 8) == 0xF4 ? kGeta : face, 2, mode, out);
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(EucToJef)
