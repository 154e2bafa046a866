// Reads the zhuyin tables of Emacs's input methods (leim/quail/ZOZY.el and
// ETZY.el, the 1992 Big5 zhuyin tables of Wei-Chung Hwang): the package's
// key list names the zhuyin symbol of each key, and each rule ("keys"
// "characters") gives one syllable, typed as symbols and a tone key, and its
// characters.
#ifndef TOOLS_MRV_QUAIL_ZHUYIN_H
#define TOOLS_MRV_QUAIL_ZHUYIN_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quail {

struct Readings {
  // Character -> zhuyin values (initial x 512 + medial x 128 + final x 8 + tone).
  std::map<char32_t, std::vector<int>> values;
  size_t rules = 0;
  size_t dropped = 0;  // rules whose keys spell no syllable
};

// The zhuyin value of a syllable written in zhuyin symbols and a tone mark
// (U+3000 for the first tone), or -1.
int zhuyin_value(const std::u32string& symbols);

// Adds the readings of the table at path; false when it holds no rules.
bool read_zhuyin_table(const std::string& path, Readings* readings);

}  // namespace quail

#endif
