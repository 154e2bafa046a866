/* ximkeys: the engines' own key rules, for the table generators and tests.
 *   ximkeys layout    zhuyin key table: KEY<TAB>GBK-HEX<TAB>PINYIN per entry
 *   ximkeys pinyin    for each line of typed zhuyin keys on stdin, the pinyin
 *                     key the zhuyin engine searches with
 *   ximkeys symbols   printable ASCII and its full-width GBK code */
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "xim/core/engine.h"
#include "xim/engines/zhuyin_keys.h"

int main(int argc, char** argv) {
  std::string mode = argc == 2 ? argv[1] : "";
  if (mode == "layout") {
    for (const xim::ZhuyinKey& k : xim::zhytab) std::printf("%c\t%04X\t%s\n", k.key, k.gbk, k.pinyin);
  } else if (mode == "pinyin") {
    std::string line;
    while (std::getline(std::cin, line)) {
      char out[xim::kPinyinKeySize];
      xim::convert2pinyin(out, line.c_str());
      std::printf("%s\n", out);
    }
  } else if (mode == "symbols") {
    for (int c = 0x20; c <= 0x7E; ++c) std::printf("%02X\t%04X\n", c, xim::to_Chinese_symbols(c));
  } else {
    std::fprintf(stderr, "usage: ximkeys layout|pinyin|symbols\n");
    return 2;
  }
  return 0;
}
