#!/usr/bin/env python3
"""The reference methods library's decoder against Python's UTF-8 codec,
exhaustively over every two-byte sequence and every three-byte sequence
(each lead byte with every pair of following bytes).

Python's incremental decoder tells a valid prefix (no output yet, no error)
from an invalid sequence. Its only deliberate difference from the library
is listed below: the library accepts surrogates (ED A0..BF), Python does not.
"""
import codecs
import ctypes
import os
import sys

lib = ctypes.CDLL(os.environ['KIT_TARGET_methods_zh'])
mbrtowc = lib.__mbrtowc_dense_utf8
mbrtowc.restype = ctypes.c_size_t
mbrtowc.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int32), ctypes.c_char_p, ctypes.c_size_t,
                    ctypes.c_void_p]
FAILED, PARTIAL = 2 ** 64 - 1, 2 ** 64 - 2


def surrogate(seq):
    return seq[0] == 0xED and 0xA0 <= seq[1] <= 0xBF


DIFFERENCES = [('surrogates ED A0..BF are accepted', surrogate)]


def python_decode(seq):
    dec = codecs.getincrementaldecoder('utf-8')()
    try:
        text = dec.decode(seq, final=False)
    except UnicodeDecodeError:
        return ('invalid',)
    if text == '':
        return ('partial',)
    if len(text) != 1:  # the first character is shorter than the sequence
        return ('char', len(text[0].encode('utf-8', 'surrogatepass')), ord(text[0]))
    return ('char', len(seq), ord(text))


def ours_decode(seq, state, wc):
    ctypes.memset(state, 0, 24)
    r = mbrtowc(None, ctypes.byref(wc), seq, len(seq), state)
    if r == FAILED:
        return ('invalid',)
    if r == PARTIAL:
        return ('partial',)
    return ('char', max(r, 1), wc.value)


def main():
    state = ctypes.create_string_buffer(24)
    wc = ctypes.c_int32()
    seen = [0] * len(DIFFERENCES)
    unexplained = []
    count = 0
    for a in range(0x80, 0x100):
        seqs = [bytes((a, b)) for b in range(256)]
        if 0xE0 <= a <= 0xEF:
            seqs += [bytes((a, b, c)) for b in range(256) for c in range(256)]
        for seq in seqs:
            count += 1
            ours, theirs = ours_decode(seq, state, wc), python_decode(seq)
            if ours == theirs:
                continue
            for i, (_, covers) in enumerate(DIFFERENCES):
                if covers(seq):
                    seen[i] += 1
                    break
            else:
                unexplained.append((seq.hex(), ours, theirs))
    print('%d sequences compared' % count)
    for (what, _), n in zip(DIFFERENCES, seen):
        print('  %s: %d sequences' % (what, n))
    for u in unexplained[:20]:
        print('unexplained difference:', u)
    if unexplained or 0 in seen:
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
