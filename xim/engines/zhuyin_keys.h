/* The zhuyin keyboard layout (key to bopomofo symbol and pinyin piece) and
 * the spelling of typed zhuyin keys as the pinyin key of the code table. */
#ifndef XIM_ENGINES_ZHUYIN_KEYS_H
#define XIM_ENGINES_ZHUYIN_KEYS_H

#include <cstddef>

namespace xim {

struct ZhuyinKey {
  char key;
  unsigned short gbk;   // the symbol's GBK code, high byte first in the preedit
  const char* pinyin;   // the piece it adds to the pinyin key
  const char* other;    // another spelling, not used
};

inline constexpr size_t kZhytabSize = 41;
extern const ZhuyinKey zhytab[kZhytabSize];

// Index of the key character in zhytab, or -1.
int get_zhytab_index(int ch);
bool is_tone_key(int ch);
// Pinyin key of the typed keys into out (at least kPinyinKeySize bytes).
inline constexpr size_t kPinyinKeySize = 32;
void convert2pinyin(char* out, const char* keys);

}  // namespace xim

#endif
