// iconv module PCK_TO_ibmj: Shift-JIS (PC Kanji) to IBM Japanese EBCDIC.
// Writes SO (0x0E) before double-byte text and SI (0x0F) before single-byte
// text; single bytes go through the Latin variant of the EBCDIC table.
#include "iconv/ebcdic_tables.h"
#include "iconv/ibm_tables.h"
#include "iconv/icv_frame.h"

namespace {

using icv::in_range;
using icv::Step;

constexpr unsigned kShiftOut = 0x0E, kShiftIn = 0x0F;
constexpr unsigned kSubstitute = 0x6F;  // EBCDIC "?"
constexpr unsigned kGeta = 0x447D;

// Shift-JIS lead -> index of its row in the generated table, or -1.
constexpr auto kRowOf = [] {
  std::array<int, 256> rows{};
  for (auto& r : rows) r = -1;
  int i = 0;
  for (unsigned lead : ibm_tables::kPckRowLeads) rows[lead] = i++;
  return rows;
}();

bool valid_trail(unsigned b) { return in_range(b, 0x40, 0x7E) || in_range(b, 0x80, 0xFC); }

struct PckToIbm {
  static constexpr int kShiftToSingle = kShiftIn;

  static Step step(const std::uint8_t* in, std::size_t left, int mode, icv::CharOut& out) {
    Step s;
    const unsigned b0 = in[0];
    if (b0 <= 0x7F || in_range(b0, 0xA1, 0xDF)) {
      s.used = 1;
      if (mode == icv::kDoubleByte) out.put(kShiftIn);
      s.mode = icv::kSingleByte;
      const unsigned e = ebcdic::kAtoeLatin[b0];
      // SO and SI in the text would switch the reader's mode: substitute them.
      out.put(e == ebcdic::kNo || e == kShiftOut || e == kShiftIn ? kSubstitute : e);
      return s;
    }
    if (b0 == 0x80 || b0 == 0xA0 || b0 >= 0xFD) return Step::fail(EILSEQ);
    if (left < 2) return Step::fail(EINVAL);
    const unsigned b1 = in[1];
    if (!valid_trail(b1)) return Step::fail(EILSEQ);
    s.used = 2;
    if (mode == icv::kSingleByte) out.put(kShiftOut);
    s.mode = icv::kDoubleByte;
    if (in_range(b0, 0xF0, 0xF9)) {
      const unsigned n = (b0 - 0xF0) * 188 + (b1 - 0x40) - (b1 >= 0x80 ? 1 : 0);
      out.put(n / 190 + 0x69);
      out.put(n % 190 + 0x41);
    } else {
      const int row = kRowOf[b0];
      const unsigned code = row < 0 ? 0xFFFF : ibm_tables::kPckRows[row][b1 - 0x40];
      out.put16(code == 0xFFFF ? kGeta : code);
    }
    return s;
  }
};

}  // namespace

ICV_DEFINE_ENTRY_POINTS(PckToIbm)
