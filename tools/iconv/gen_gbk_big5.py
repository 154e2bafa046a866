#!/usr/bin/env python3
"""Generates gbk_big5_tab, the sorted GBK -> Big5 code pairs, by joining glibc
GBK and glibc BIG5 through Unicode: a GBK character gets the Big5 code of the
very same character (not glibc's GB-to-Big5 module, which turns simplified
into traditional characters). Every GBK code appears at most once.

    gen_gbk_big5.py OUTPUT.h
"""

import sys

import code_pairs
import glibc_iconv as g

# Where the join and the table's own choice differ, the table's holds:
# FULLWIDTH LOW LINE goes to Big5 0xA15A (the low line of Big5's symbol
# rows), where glibc's BIG5 puts U+FF3F on 0xA1C4.
OVERRIDES = {0xA3DF: 0xA15A}


def trails():
    return list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))


def main():
    gbk = g.to_unicode("GBK")
    big5 = g.from_unicode("BIG5")
    pairs = {}
    for lead in range(0x81, 0xFF):
        for trail in trails():
            points = gbk(bytes([lead, trail]))
            if not points or len(points) != 1:
                continue
            out = big5(points)
            if out and len(out) == 2:
                pairs[(lead << 8) | trail] = (out[0] << 8) | out[1]
    pairs.update(OVERRIDES)
    code_pairs.write(sys.argv[1], "gbk_big5_tab", pairs, "glibc GBK and BIG5, joined through Unicode")


if __name__ == "__main__":
    main()
