#!/usr/bin/env python3
"""Sweeps of the code-point engines against Python's codecs.

  unicode  every four-digit code: a BMP code point with a two-byte GBK form
           commits exactly the gbk codec's bytes, every other code beeps.
  gavrel   every four-digit code: lead 81..FE with trail 40..FE but not 7F
           commits its own two bytes, every other code beeps.
  harkin   every four-digit code the big5hkscs codec decodes as one
           two-byte character is committed, and exactly the structural
           Big5-HKSCS codes are.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import ximdriver  # noqa: E402


def script(codes, separator):
    lines = ["open", "create s0", "set s0 sc_henkan_mode 1"]
    for code in codes:
        lines.append("type s0 %04x" % code)
        if separator:
            lines.append("key s0 " + separator)
    return "\n".join(lines) + "\n"


def fourth_digit_results(transcript):
    """The outcome of each `type` line (the fourth digit decides)."""
    out = []
    for line in transcript.split(b"\n> "):
        if not line.startswith(b"type s0 "):
            continue
        beep = b"\a" in line
        commit = None
        for l in line.split(b"\n"):
            if l.startswith(b"commit "):
                commit = bytes.fromhex(l[l.rindex(b"<") + 1:l.rindex(b">")].decode())
        out.append(("commit", commit) if commit is not None else ("beep",) if beep else None)
    return out


def gbk_two_bytes(cp):
    if 0xD800 <= cp <= 0xDFFF:
        return None
    try:
        b = chr(cp).encode("gbk")
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None


def big5hkscs_decodes(code):
    try:
        return len(bytes([code >> 8, code & 0xFF]).decode("big5hkscs")) == 1
    except UnicodeDecodeError:
        return False


def main():
    kind, engine = sys.argv[1], sys.argv[2]
    codes = range(0x10000)
    if kind == "harkin":
        got = fourth_digit_results(ximdriver.run(engine, script(codes, "Escape"), "zh_HK.BIG5-HKSCS"))
    else:
        got = fourth_digit_results(ximdriver.run(engine, script(codes, None)))
    assert len(got) == 0x10000, len(got)
    bad = []
    committed = 0
    for code, result in zip(codes, got):
        b1, b2 = code >> 8, code & 0xFF
        if kind == "unicode":
            gbk = gbk_two_bytes(code)
            want = ("commit", gbk) if gbk else ("beep",)
        elif kind == "gavrel":
            ok = 0x81 <= b1 <= 0xFE and 0x40 <= b2 <= 0xFE and b2 != 0x7F
            want = ("commit", bytes([b1, b2])) if ok else ("beep",)
        else:
            ok = 0x81 <= b1 <= 0xFE and (0x40 <= b2 <= 0x7E or 0xA1 <= b2 <= 0xFE)
            if big5hkscs_decodes(code) and not ok:
                bad.append((code, "codec decodes it, engine refuses"))
            want = ("commit", bytes([b1, b2])) if ok else ("beep",)
        if result != want:
            bad.append((code, want, result))
        committed += result is not None and result[0] == "commit"
    for entry in bad[:20]:
        print("mismatch", entry)
    print("%s: %d codes committed, %d mismatches" % (kind, committed, len(bad)))
    if kind == "unicode" and committed != 21791:
        print("expected 21791 committed code points")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
