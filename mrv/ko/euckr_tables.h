// The Korean method's code tables between EUC-KR (KS X 1001) and UTF-8,
// generated at build time from glibc's EUC-KR converter (gen_euckr_tables).
// UTF-8 characters are packed into one word, first byte highest.
#ifndef MRV_KO_EUCKR_TABLES_H
#define MRV_KO_EUCKR_TABLES_H

#include <cstddef>
#include <cstdint>

namespace mrv_ko {

struct EucUtf {
  uint16_t euc;
  uint32_t utf;
};

struct UtfEuc {
  uint32_t utf;
  uint16_t euc;
};

inline constexpr size_t kEucEntries = 8224;
inline constexpr size_t kUtfEntries = 10574;

// Sorted by EUC-KR code.
extern const EucUtf euc2utf_tbl[kEucEntries];
// Sorted by packed UTF-8 word.
extern const UtfEuc utf2euc_tbl[kUtfEntries];

}  // namespace mrv_ko

#endif
