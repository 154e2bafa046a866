#!/usr/bin/env python3
"""Generate the 2-bit display-width table `ucode` for U+0000 to U+FFFF.

Source: Unicode's UnicodeData.txt (general category) and EastAsianWidth.txt,
as Debian's unicode-data package installs them. Entry values index the
methods' width table {0, 1, 2, -1}:
  3 (no width)  unassigned, surrogates, control characters
  0             non-spacing and enclosing marks, format characters (but the
                soft hyphen U+00AD, which is shown), Hangul medial vowels
                and final consonants U+1160 to U+11FF
  2             East Asian Wide and Fullwidth
  1             everything else; private use U+E000 to U+F8FF is 1, or 2
                with --private-use-width 2
Output: 16384 bytes, code c in bits 2*(c%4) and 2*(c%4)+1 of byte c/4.
"""
import argparse
import re
import sys

RANGE = re.compile(r'^([0-9A-Fa-f]+)(?:\.\.([0-9A-Fa-f]+))?\s*;\s*(\w+)')


def read_categories(path):
    cats = {}
    first = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.split(';')
            code, name, cat = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(', First>'):
                first = code
                continue
            if name.endswith(', Last>'):
                for c in range(first, code + 1):
                    cats[c] = cat
                continue
            cats[code] = cat
    return cats


def read_east_asian_width(path):
    eaw = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            m = RANGE.match(line)
            if not m:
                continue
            lo = int(m.group(1), 16)
            hi = int(m.group(2), 16) if m.group(2) else lo
            for c in range(lo, hi + 1):
                eaw[c] = m.group(3)
    return eaw


def entry(code, cats, eaw, private_use_width):
    cat = cats.get(code, 'Cn')
    if code == 0:
        return 0
    if cat in ('Cn', 'Cs', 'Cc'):
        return 3
    if cat == 'Co':
        return private_use_width
    if (cat in ('Mn', 'Me', 'Cf') and code != 0x00AD) or 0x1160 <= code <= 0x11FF:
        return 0
    if eaw.get(code) in ('W', 'F'):
        return 2
    return 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--unicode-data', required=True)
    ap.add_argument('--east-asian-width', required=True)
    ap.add_argument('--private-use-width', type=int, choices=(1, 2), default=1)
    ap.add_argument('--output', required=True)
    args = ap.parse_args()
    cats = read_categories(args.unicode_data)
    eaw = read_east_asian_width(args.east_asian_width)
    table = bytearray(16384)
    for code in range(0x10000):
        table[code >> 2] |= entry(code, cats, eaw, args.private_use_width) << (2 * (code & 3))
    with open(args.output, 'wb') as f:
        f.write(table)
    return 0


if __name__ == '__main__':
    sys.exit(main())
