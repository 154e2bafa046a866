#!/usr/bin/env python3
"""The converters through icvconv against Python's own codecs (a second,
independent peer besides glibc): GBK to Big5 over every GBK code, and
EUC-JP to JEF to Shift-JIS over every JIS X 0208 cell. The differences that
follow from building the tables on glibc are listed as rules with reasons;
anything else fails."""

import os
import subprocess
import sys
import unittest

CONV = os.environ["KIT_TARGET_icvconv"]


def convert(src, dst, data):
    result = subprocess.run([CONV, "-f", src, "-t", dst], input=data, capture_output=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError(result.stderr.decode())
    return result.stdout


def lines_through(src, dst, codes):
    out = convert(src, dst, b"\n".join(codes) + b"\n").split(b"\n")[:-1]
    if len(out) != len(codes):
        raise AssertionError("line count changed: %d -> %d" % (len(codes), len(out)))
    return out


def in_eten_rows(code):
    """Big5 rows of the ETEN extension, which Python's big5 codec lacks."""
    value = int.from_bytes(code, "big")
    return 0xC6A1 <= value <= 0xC8FE or value >= 0xF9D6


# Symbols the glibc join and Python's tables give different Big5 codes, each
# by its GBK code; the module keeps glibc's (or its own listed) choice.
GBK_SYMBOLS = {
    b"\xa1\xab", b"\xa1\xd1", b"\xa1\xe9", b"\xa1\xea", b"\xa3\xa4", b"\xa3\xaf", b"\xa3\xdc",
    b"\xa3\xdf", b"\xa8\x4d", b"\xa8\x92", b"\xa9\x70", b"\xa9\x85",
}


class PythonPeer(unittest.TestCase):
    def test_gbk_to_big5(self):
        codes = [bytes([lead, trail]) for lead in range(0x81, 0xFF)
                 for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))]
        same = 0
        for code, mine in zip(codes, lines_through("zh_CN.gbk", "zh_TW-big5", codes)):
            try:
                peer = code.decode("gbk").encode("big5")
            except UnicodeError:
                peer = b"__"
            if mine == peer:
                same += 1
            elif code in GBK_SYMBOLS:
                pass
            elif mine == b"__":
                pass  # Python's big5 has the character, glibc's BIG5 (the tables' source) not
            else:
                self.assertTrue(in_eten_rows(mine) and peer == b"__",
                                "%s: module %s, Python %s" % (code.hex(), mine.hex(), peer.hex()))
        self.assertGreater(same, 13000)

    def test_euc_jp_through_jef_to_shift_jis(self):
        codes = []
        for b0 in range(0xB0, 0xF5):
            for b1 in range(0xA1, 0xFF):
                code = bytes([b0, b1])
                try:
                    code.decode("euc_jp")
                except UnicodeError:
                    continue
                codes.append(code)
        # The newlines go through EBCDIC (0x25) and back.
        jef = convert("eucJP", "FujitsuJEF-kana-face", b"\n".join(codes) + b"\n")
        pck_lines = convert("FujitsuJEF-kana-face", "PCK", jef).split(b"\n")[:-1]
        self.assertEqual(len(pck_lines), len(codes))
        for code, mine in zip(codes, pck_lines):
            if code[0] == 0xF4:
                # The kanji added in 1990 (row 84): JEF has no row 0x74, so
                # they come out as the geta mark.
                self.assertEqual(mine, b"\x81\xac", code.hex())
                continue
            self.assertEqual(mine, code.decode("euc_jp").encode("shift_jis"), code.hex())


if __name__ == "__main__":
    unittest.main(verbosity=2)
