// iconv modules zh_HK.hkscs%zh_TW-big5p (HKSCS to Big5+) and
// zh_TW-big5p%zh_HK.hkscs (Big5+ to HKSCS): one source over two tables,
// chosen at build time. Each two-byte character is looked up in a sorted
// table of code pairs (through the table's search results, which its
// generator writes beside it); single bytes pass through.
#include "iconv/pair_frame.h"

#if defined(ICV_HKSCS_TO_BIG5P)
#include "iconv/hkscs_big5p_tab.h"
#define ICV_PAIR_INDEX hkscs_big5p_tab_index
#elif defined(ICV_BIG5P_TO_HKSCS)
#include "iconv/big5p_hkscs_tab.h"
#define ICV_PAIR_INDEX big5p_hkscs_tab_index
#else
#error "choose the direction: ICV_HKSCS_TO_BIG5P or ICV_BIG5P_TO_HKSCS"
#endif

namespace {

constexpr icvpair::PairIndex kIndex(ICV_PAIR_INDEX);

bool is_trail(unsigned b) { return b >= 0x40 && b != 0xFF; }

std::size_t convert(icvpair::icv_pair_state* st, icvpair::Buffers& b) {
  while (b.inLeft() > 0 && b.outLeft() > 0) {
    if (st->scanner == 0) {
      icvpair::convert_whole_characters(st, b, kIndex, is_trail);
      if (b.inLeft() == 0 || b.outLeft() == 0) break;
    }
    const std::uint8_t byte = b.peek();
    if (st->scanner == 0) {
      if (byte & 0x80) {
        st->lead = byte;
        st->scanner = 1;
      } else {
        b.put(byte);
      }
      b.consume();
      continue;
    }
    if (!is_trail(byte)) {
      // The lead is dropped; the input stays at the byte that failed, which
      // may well be a character of its own.
      st->scanner = 0;
      return icvpair::fail(EILSEQ);
    }
    if (!icvpair::put_pair(b, st->lead, byte, kIndex)) return icvpair::fail(E2BIG);
    st->trail = byte;
    st->scanner = 0;
    b.consume();
  }
  if (b.inLeft() > 0) return icvpair::fail(E2BIG);
  // A lead byte at the very end is kept for the next call, and reported so
  // that a caller at the end of its text knows a character was cut off.
  if (st->scanner != 0) return icvpair::fail(EINVAL);
  return 0;
}

}  // namespace

ICV_DEFINE_PAIR_ENTRY_POINTS(convert)
