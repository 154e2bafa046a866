// iconv module FujitsuJEF-kana-face_TO_eucJP: Fujitsu JEF (kana face) to
// EUC-JP. Reads the shift bytes 0x28 and 0x29; single bytes go through the
// katakana variant of the EBCDIC table.
#include "iconv/ebcdic_single.h"
#include "iconv/icv_frame.h"
#include "iconv/jef_decode.h"
#include "iconv/user_defined.h"

namespace {

using icv::Step;

struct JefToEuc {
  static constexpr int kShiftToSingle = -1;  // writes nothing on reset

  static Step step(const std::uint8_t* in, std::size_t left, int mode, icv::CharOut& out) {
    Step s;
    const unsigned b0 = in[0];
    if (ebcdic::take_shift(b0, jef::kShiftDouble, jef::kShiftSingle, s)) return s;
    s.mode = mode;
    if (mode == icv::kSingleByte) {
      s.used = 1;
      ebcdic::put_single_euc(ebcdic::kEtoaKana[b0], out);
      return s;
    }
    if (left < 2) return Step::fail(EINVAL);
    const jef::Code c = jef::classify(b0, in[1]);
    if (c.error) return Step::fail(c.error);
    s.used = 2;
    switch (c.kind) {
      case jef::Kind::kSpace:
        out.put16(0xA1A1);
        break;
      case jef::Kind::kX0208:
        out.put16(c.value);
        break;
      case jef::Kind::kUserDefined:
        udc::put_euc(out, c.value);
        break;
      case jef::Kind::kTable:
        if (c.value == jef::kNoEntry) {
          out.put16(0xA2AE);
        } else if (jef::is_x0208_entry(c.value)) {
          out.put16(c.value);
        } else {
          out.put(0x8F);
          out.put(c.value >> 8);
          out.put((c.value & 0xFF) | 0x80);
        }
        break;
    }
    return s;
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(JefToEuc)
