#!/usr/bin/env python3
"""Build the Thai word dictionary "thaidic.dat" for bresk.

Word list: the Thai word-break dictionary of libthai-data, the double-array
trie /usr/share/libthai/thbrk.tri, listed with trietool (libdatrie1-bin) and
converted from UTF-8 to TIS-620 with iconv. It is chosen because it is the
list a Thai word breaker on Debian already uses: about 25 000 plain words,
no affixes or stems to expand (hunspell-th's stems would need its affix
rules).

Format (32-bit little-endian): magic 4413, the word count num, num + 1
offsets from the start of the file (word i from offset i to offset i + 1),
then the words in memcmp order without terminators. Word 0 is the empty
word, which no search reports (0 means "not found"); a zero tail follows
the last word.
"""
import argparse
import os
import struct
import subprocess
import sys

MAGIC = 4413
TAIL = 8


def thai_words(trie_dir, trie_name):
    listing = subprocess.run(['trietool', '-p', trie_dir, trie_name, 'list'], check=True,
                             capture_output=True).stdout
    words = b'\n'.join(line.split(b'\t', 1)[0] for line in listing.splitlines() if line.strip())
    tis = subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'TIS-620'], input=words, check=True,
                         capture_output=True).stdout
    return sorted({w for w in tis.split(b'\n') if w})


def write_dictionary(path, words):
    entries = [b''] + words
    num = len(entries)
    header = 8 + 4 * (num + 1)
    offsets, at = [], header
    for w in entries:
        offsets.append(at)
        at += len(w)
    offsets.append(at)
    with open(path, 'wb') as f:
        f.write(struct.pack('<II', MAGIC, num))
        f.write(struct.pack('<%dI' % len(offsets), *offsets))
        for w in entries:
            f.write(w)
        f.write(b'\0' * TAIL)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--trie-dir', default='/usr/share/libthai')
    ap.add_argument('--trie', default='thbrk')
    ap.add_argument('--output', required=True)
    args = ap.parse_args()
    words = thai_words(args.trie_dir, args.trie)
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    write_dictionary(args.output, words)
    return 0


if __name__ == '__main__':
    sys.exit(main())
