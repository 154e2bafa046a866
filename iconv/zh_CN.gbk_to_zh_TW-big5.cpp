// iconv module zh_CN.gbk_to_zh_TW-big5: GBK to Big5 through a sorted table
// of code pairs (its search results, written beside it by its generator).
// A GB18030 four-byte character (lead, digit, byte, digit) has no Big5 form
// and becomes "__".
#include "iconv/gbk_big5_tab.h"
#include "iconv/pair_frame.h"

namespace {

constexpr icvpair::PairIndex kIndex(gbk_big5_tab_index);

enum Scanner : std::int16_t { kNoLead = 0, kLead = 1, kFourByteDigit = 2, kFourByteThird = 3 };

bool is_trail(unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }
bool is_digit(unsigned b) { return b >= 0x30 && b <= 0x39; }

std::size_t convert(icvpair::icv_pair_state* st, icvpair::Buffers& b) {
  while (b.inLeft() > 0 && b.outLeft() > 0) {
    if (st->scanner == kNoLead) {
      icvpair::convert_whole_characters(st, b, kIndex, is_trail);
      if (b.inLeft() == 0 || b.outLeft() == 0) break;
    }
    const std::uint8_t byte = b.peek();
    switch (st->scanner) {
      case kNoLead:
        if (byte & 0x80) {
          st->lead = byte;
          st->scanner = kLead;
        } else {
          b.put(byte);
        }
        b.consume();
        break;
      case kLead:
        if (is_trail(byte)) {
          if (!icvpair::put_pair(b, st->lead, byte, kIndex)) return icvpair::fail(E2BIG);
          st->trail = byte;
          st->scanner = kNoLead;
          b.consume();
        } else if (is_digit(byte)) {
          st->scanner = kFourByteDigit;
          b.consume();
        } else {
          // The lead had no valid trail: it is dropped, but the byte is read
          // again on its own, so a newline or letter after it is not lost.
          st->scanner = kNoLead;
        }
        break;
      case kFourByteDigit:
        if (byte >= 0x81 && byte <= 0xFE) {
          st->scanner = kFourByteThird;
          b.consume();
        } else {
          st->scanner = kNoLead;
        }
        break;
      case kFourByteThird:
        if (is_digit(byte)) {
          if (b.outLeft() < 2) return icvpair::fail(E2BIG);
          b.put('_');
          b.put('_');
          b.consume();
        }
        st->scanner = kNoLead;
        break;
      default:
        st->scanner = kNoLead;
        break;
    }
  }
  if (b.inLeft() > 0) return icvpair::fail(E2BIG);
  // A character cut off at the end stays in the state for the next call,
  // and is reported so that a caller at the end of its text knows.
  if (st->scanner != kNoLead) return icvpair::fail(EINVAL);
  return 0;
}

}  // namespace

ICV_DEFINE_PAIR_ENTRY_POINTS(convert)
