// iconv module FujitsuJEF-kana-face_TO_PCK: Fujitsu JEF (kana face) to
// Shift-JIS (PC Kanji). Reads the shift bytes 0x28 and 0x29.
#include <array>

#include "iconv/ebcdic_single.h"
#include "iconv/icv_frame.h"
#include "iconv/jef_decode.h"
#include "iconv/jp_code_tables.h"
#include "iconv/user_defined.h"

namespace {

using icv::in_range;
using icv::Step;

constexpr unsigned kGeta = 0x81AC;  // stands for a kanji Shift-JIS lacks

// The Shift-JIS code of a JEF code classify took.
constexpr unsigned pck_code(const jef::Code& c) {
  switch (c.kind) {
    case jef::Kind::kSpace:
      return 0x8140;
    case jef::Kind::kX0208:
      return jp::euc16_to_pck16(static_cast<std::uint16_t>(c.value));
    case jef::Kind::kUserDefined:
      return udc::sjis_code(c.value);
    case jef::Kind::kTable:
      return jef::is_x0208_entry(c.value) ? jp::euc16_to_pck16(static_cast<std::uint16_t>(c.value)) : kGeta;
  }
  return kGeta;
}

// Every JEF code with a lead 0x41 to 0xF3 and a trail 0xA1 to 0xFE converts;
// their Shift-JIS codes are worked out here at compile time, so such a
// character costs one load instead of the face swap and the row arithmetic.
constexpr unsigned kFirstLead = 0x41, kLastLead = 0xF3;
constexpr std::size_t kTrails = 94;
constexpr auto kPckOf = [] {
  std::array<std::uint16_t, (kLastLead - kFirstLead + 1) * kTrails> t{};
  for (unsigned b0 = kFirstLead; b0 <= kLastLead; ++b0)
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1)
      t[(b0 - kFirstLead) * kTrails + (b1 - 0xA1)] = static_cast<std::uint16_t>(pck_code(jef::classify(b0, b1)));
  return t;
}();

struct JefToPck {
  static constexpr int kShiftToSingle = -1;

  static Step step(const std::uint8_t* in, std::size_t left, int mode, icv::CharOut& out) {
    const unsigned b0 = in[0];
    Step s;
    if (ebcdic::take_shift(b0, jef::kShiftDouble, jef::kShiftSingle, s)) return s;
    if (mode == icv::kSingleByte) {
      ebcdic::put_single_pck(ebcdic::kEtoaKana[b0], out);
      return Step::took(1, mode);
    }
    if (left < 2) return Step::fail(EINVAL);
    const unsigned b1 = in[1];
    if (in_range(b0, kFirstLead, kLastLead) && in_range(b1, 0xA1, 0xFE)) {
      out.put16(kPckOf[(b0 - kFirstLead) * kTrails + (b1 - 0xA1)]);
    } else {
      const jef::Code c = jef::classify(b0, b1);
      if (c.error) return Step::fail(c.error);
      out.put16(pck_code(c));
    }
    return Step::took(2, mode);
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(JefToPck)
