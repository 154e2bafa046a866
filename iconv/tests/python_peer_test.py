#!/usr/bin/env python3
"""The converters through icvconv against Python's own codecs (a second,
independent peer besides glibc): GBK to Big5 over every GBK code, and
EUC-JP to JEF to Shift-JIS over every JIS X 0208 cell. Every GBK code must
also be what glibc's iconv gives (the tables' source); where Python differs,
the difference must be one of the listed rules."""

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


def glibc_join(codes):
    """Each GBK code through glibc's iconv to Unicode and on to BIG5 (the
    tables' source), or None where BIG5 has no two-byte code for it."""
    utf8 = subprocess.run(["iconv", "-c", "-f", "GBK", "-t", "UTF-8"], input=b"\n".join(codes) + b"\n",
                          capture_output=True, timeout=60).stdout
    big5 = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", "BIG5"], input=utf8,
                          capture_output=True, timeout=60).stdout.split(b"\n")[:-1]
    assert len(big5) == len(codes)
    return [b if len(b) == 2 else None for b in big5]


# The module's own choice where it leaves the join: FULLWIDTH LOW LINE goes
# to the low line of Big5's symbol rows, not to glibc's 0xA1C4.
OWN_CHOICE = {b"\xa3\xdf": b"\xa1\x5a"}
# Symbols the glibc join and Python's tables give different Big5 codes.
GBK_SYMBOLS = {
    b"\xa1\xab", b"\xa1\xd1", b"\xa1\xe9", b"\xa1\xea", b"\xa3\xa4", b"\xa3\xaf", b"\xa3\xdc",
    b"\xa3\xdf", b"\xa8\x4d", b"\xa8\x92", b"\xa9\x70", b"\xa9\x85",
}


class PythonPeer(unittest.TestCase):
    def test_gbk_to_big5(self):
        codes = [bytes([lead, trail]) for lead in range(0x81, 0xFF)
                 for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))]
        same = 0
        module = lines_through("zh_CN.gbk", "zh_TW-big5", codes)
        for code, mine, join in zip(codes, module, glibc_join(codes)):
            # Every code: glibc's join (or the listed choice), else the substitute.
            self.assertEqual(mine, OWN_CHOICE.get(code, join or b"__"), code.hex())
            try:
                peer = code.decode("gbk").encode("big5")
            except UnicodeError:
                peer = b"__"
            if mine == peer:
                same += 1
            elif mine == b"__":
                # Python's big5 has the character, glibc's BIG5 not.
                self.assertNotEqual(peer, b"__", code.hex())
            else:
                self.assertTrue(code in GBK_SYMBOLS or (in_eten_rows(mine) and peer == b"__"),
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
