// The double-byte side shared by the two modules that read Fujitsu JEF:
// classifying a JEF code into the forms both converters handle.
#ifndef ICONV_JEF_DECODE_H
#define ICONV_JEF_DECODE_H

#include "iconv/icv_frame.h"
#include "iconv/jef_face_swap.h"
#include "iconv/jef_tables.h"

namespace jef {

constexpr unsigned kShiftDouble = 0x28;
constexpr unsigned kShiftSingle = 0x29;
constexpr unsigned kNoEntry = 0xFFFF;

enum class Kind {
  kSpace,        // 0x4040, the ideographic space
  kX0208,        // value: JIS X 0208 code in EUC form
  kUserDefined,  // value: the user-defined index n
  kTable,        // value: the row-table entry (kNoEntry, EUC X 0208 or X 0212)
};

struct Code {
  int error = 0;
  Kind kind = Kind::kSpace;
  unsigned value = 0;
};

// The JEF double-byte code b0 b1.
constexpr Code classify(unsigned b0, unsigned b1) {
  Code c;
  if (b0 == 0x40) {
    if (b1 != 0x40) c.error = EILSEQ;
    c.kind = Kind::kSpace;
    return c;
  }
  if (b0 < 0x40 || b0 >= 0xF4) {
    c.error = EILSEQ;
    return c;
  }
  // Every other JEF form has its second byte in 0xA1 to 0xFE; anything else
  // would come out as a malformed character.
  if (!icv::in_range(b1, 0xA1, 0xFE)) {
    c.error = EILSEQ;
    return c;
  }
  if (b0 >= 0xA1) {
    c.kind = Kind::kX0208;
    c.value = _ktx_jefdb16_face_to_code(static_cast<std::uint16_t>((b0 << 8) | b1));
  } else if (b0 >= 0x80) {
    c.kind = Kind::kUserDefined;
    c.value = (b0 - 0x80) * 94 + (b1 - 0xA1);
  } else {
    c.kind = Kind::kTable;
    c.value = icv::in_range(b0, jef_tables::kJefFirst, jef_tables::kJefLast)
                  ? jef_tables::kJefRows[b0 - jef_tables::kJefFirst][b1 - 0xA1]
                  : kNoEntry;
  }
  return c;
}

// A table entry with both high bits set is JIS X 0208 in EUC form.
constexpr bool is_x0208_entry(unsigned entry) { return entry != kNoEntry && (entry & 0x8080) == 0x8080; }

}  // namespace jef

#endif
