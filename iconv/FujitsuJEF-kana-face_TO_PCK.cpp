// iconv module FujitsuJEF-kana-face_TO_PCK: Fujitsu JEF (kana face) to
// Shift-JIS (PC Kanji). Reads the shift bytes 0x28 and 0x29.
#include "iconv/ebcdic_single.h"
#include "iconv/icv_frame.h"
#include "iconv/jef_decode.h"
#include "iconv/jp_code_tables.h"
#include "iconv/user_defined.h"

namespace {

using icv::Step;

constexpr unsigned kGeta = 0x81AC;  // stands for a kanji Shift-JIS lacks

struct JefToPck {
  static constexpr int kShiftToSingle = -1;

  static Step step(const std::uint8_t* in, std::size_t left, int mode, icv::CharOut& out) {
    Step s;
    const unsigned b0 = in[0];
    if (ebcdic::take_shift(b0, jef::kShiftDouble, jef::kShiftSingle, s)) return s;
    s.mode = mode;
    if (mode == icv::kSingleByte) {
      s.used = 1;
      ebcdic::put_single_pck(ebcdic::kEtoaKana[b0], out);
      return s;
    }
    if (left < 2) return Step::fail(EINVAL);
    const jef::Code c = jef::classify(b0, in[1]);
    if (c.error) return Step::fail(c.error);
    s.used = 2;
    switch (c.kind) {
      case jef::Kind::kSpace:
        out.put16(0x8140);
        break;
      case jef::Kind::kX0208:
        out.put16(jp::euc16_to_pck16(static_cast<std::uint16_t>(c.value)));
        break;
      case jef::Kind::kUserDefined:
        udc::put_sjis(out, c.value);
        break;
      case jef::Kind::kTable:
        out.put16(jef::is_x0208_entry(c.value) ? jp::euc16_to_pck16(static_cast<std::uint16_t>(c.value))
                                                 : kGeta);
        break;
    }
    return s;
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(JefToPck)
