// iconv module NECJIPS_TO_PCK: NEC JIPS to Shift-JIS (PC Kanji). JIPS
// encloses double-byte text in SO (0x0E) and SI (0x0F); its kanji come in
// the 7-bit JIS form, its own rows 0xA1 to 0xD7 through a row table, and two
// user-defined areas.
#include <array>

#include "iconv/ebcdic_single.h"
#include "iconv/icv_frame.h"
#include "iconv/jips_tables.h"
#include "iconv/jp_code_tables.h"
#include "iconv/user_defined.h"

namespace {

using icv::in_range;
using icv::Step;

constexpr unsigned kShiftOut = 0x0E, kShiftIn = 0x0F;
constexpr unsigned kGeta = 0x81AC;

// The Shift-JIS codes of the 7-bit JIS X 0208 codes (first byte 0x21 to
// 0x73, second 0x21 to 0x7E), worked out at compile time so that a kanji
// costs one load.
constexpr unsigned kFirstLead = 0x21, kLastLead = 0x73;
constexpr unsigned kFirstTrail = 0x21, kLastTrail = 0x7E;
constexpr std::size_t kTrails = kLastTrail - kFirstTrail + 1;
constexpr auto kPckOfJis = [] {
  std::array<std::uint16_t, (kLastLead - kFirstLead + 1) * kTrails> t{};
  for (unsigned b0 = kFirstLead; b0 <= kLastLead; ++b0)
    for (unsigned b1 = kFirstTrail; b1 <= kLastTrail; ++b1)
      t[(b0 - kFirstLead) * kTrails + (b1 - kFirstTrail)] =
          jp::euc16_to_pck16(static_cast<std::uint16_t>(((b0 | 0x80) << 8) | (b1 | 0x80)));
  return t;
}();

struct JipsToPck {
  static constexpr int kShiftToSingle = -1;

  static Step step(const std::uint8_t* in, std::size_t left, int mode, icv::CharOut& out) {
    Step s;
    const unsigned b0 = in[0];
    if (ebcdic::take_shift(b0, kShiftOut, kShiftIn, s)) return s;
    s.mode = mode;
    if (mode == icv::kSingleByte) {
      s.used = 1;
      ebcdic::put_single_pck(ebcdic::kEtoaKana[b0], out);
      return s;
    }
    if (left < 2) return Step::fail(EINVAL);
    const unsigned b1 = in[1];
    s.used = 2;
    if (in_range(b0, kFirstLead, kLastLead)) {
      // 7-bit JIS X 0208; a second byte outside 0x21 to 0x7E would make a
      // malformed Shift-JIS character.
      if (!in_range(b1, kFirstTrail, kLastTrail)) return Step::fail(EILSEQ);
      out.put16(kPckOfJis[(b0 - kFirstLead) * kTrails + (b1 - kFirstTrail)]);
    } else if (in_range(b0, 0x74, 0x7E)) {
      if (!in_range(b1, 0x21, 0x7E)) return Step::fail(EILSEQ);
      udc::put_sjis(out, (b0 - 0x74) * 94 + (b1 - 0x21));
    } else if (in_range(b0, 0xE0, 0xFE)) {
      if (!in_range(b1, 0xA1, 0xFE)) return Step::fail(EILSEQ);
      udc::put_sjis(out, (b0 - 0xE0) * 94 + (b1 - 0xA1) + 1034);
    } else if (in_range(b0, 0xA1, 0xD7)) {
      if (!in_range(b1, 0xA1, 0xFE)) return Step::fail(EILSEQ);
      unsigned entry = 0xFFFF;
      if (in_range(b0, jips_tables::kFirst, jips_tables::kLast))
        entry = jips_tables::kRows[b0 - jips_tables::kFirst][b1 - 0xA1];
      const bool x0208 = entry != 0xFFFF && (entry & 0x8080) == 0x8080;
      out.put16(x0208 ? jp::euc16_to_pck16(static_cast<std::uint16_t>(entry)) : kGeta);
    } else {
      return Step::fail(EILSEQ);
    }
    return s;
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(JipsToPck)
