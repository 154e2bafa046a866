#!/usr/bin/env python3
"""The engines' data and key rules against real things:

  roundtrip  ctcomp and ctdump: every generated table dumps back to its
             source (stably sorted by key); malformed sources are refused.
  layout     zhytab's key-to-symbol pairs against m17n-db's zhuyin layout.
  symbols    to_Chinese_symbols against Python's gbk codec.
  pelsan     for typed pinyin prefixes, the candidates pelsan pages through
             are exactly the source entries whose key has that prefix.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import ximdriver  # noqa: E402

SOURCES = os.environ.get("XIM_TABLE_SOURCES", "")
STAGE_DATA = os.path.join(os.environ["KIT_STAGE_DIR"], "usr/ventwin/lib/locale/zh.GBK/xim/data")


def tool(name):
    return os.environ["KIT_TARGET_" + name]


def source_entries(name):
    entries = []
    with open(os.path.join(SOURCES, name + ".txt"), "rb") as f:
        for line in f:
            line = line.rstrip(b"\n")
            if line and not line.startswith(b"#"):
                key, cand = line.split(b"\t", 1)
                entries.append((key, cand))
    return entries


def roundtrip():
    failures = 0
    for name in ("pinyin", "zhuyin", "hanja", "kanji"):
        entries = source_entries(name)
        want = sorted(entries, key=lambda e: (e[0][:1], e[0][1:]))  # stable: equal keys keep order
        dump = subprocess.run([tool("ctdump"), os.path.join(STAGE_DATA, name + ".ct")],
                              check=True, capture_output=True).stdout
        got = [tuple(l.split(b"\t", 1)) for l in dump.split(b"\n") if l and not l.startswith(b"%")]
        if got != want:
            print("roundtrip %s: dump differs from source (%d vs %d entries)" % (name, len(got), len(want)))
            failures += 1
    with tempfile.TemporaryDirectory() as tmp:
        src, out = os.path.join(tmp, "t.txt"), os.path.join(tmp, "t.ct")
        for bad in (b"ma\n", b"\tx\n", b"m a\tx\n", b"%preedit a toolongtext\n", b"ma\t\n"):
            open(src, "wb").write(bad)
            run = subprocess.run([tool("ctcomp"), src, out], capture_output=True)
            if run.returncode == 0 or b"line 1" not in run.stderr:
                print("ctcomp accepted %r" % bad)
                failures += 1
        open(src, "wb").write(b"%preedit z ZZ\nzhuang\t\xd7\xb0\nz\t\xd4\xfa\n")
        subprocess.run([tool("ctcomp"), src, out], check=True)
        dump = subprocess.run([tool("ctdump"), out], check=True, capture_output=True).stdout
        if dump != b"%preedit z ZZ\nz\t\xd4\xfa\nzhuang\t\xd7\xb0\n":
            print("small table dumped as %r" % dump)
            failures += 1
    return failures


def layout():
    text = open("/usr/share/m17n/zh-zhuyin.mim", encoding="utf-8").read()
    m17n = {}
    for section in ("initial-map", "medial-map", "final-map"):
        body = re.search(r"\(" + section + r"(.*?)\n \)", text, re.S).group(1)
        for key, sym in re.findall(r'\("(.)" \?(.)\)', body):
            m17n[key] = sym
    ours = {}
    for line in subprocess.run([tool("ximkeys"), "layout"], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        key, gbk, _ = line.split("\t")
        ours[key] = bytes.fromhex(gbk).decode("gbk")
    failures = 0
    for key, sym in m17n.items():
        if ours.get(key) != sym:
            print("layout: key %r is %r in m17n, %r here" % (key, sym, ours.get(key)))
            failures += 1
    tones = set(ours) - set(m17n)
    if tones != {" ", "3", "4", "6"} or len(m17n) != 37:
        print("layout: tone keys %r, %d phonetic keys" % (sorted(tones), len(m17n)))
        failures += 1
    return failures


def symbols():
    # Characters whose full-width form the engines take from GB 2312 row 1.
    # '$' keeps GB 2312's row-3 form, the full-width yen sign.
    row1 = {" ": "\u3000", '"': "\u2033", "'": "\u2032", ".": "\u3002", "/": "\u3001", "~": "\uff5e",
            "$": "\uffe5"}
    failures = 0
    out = subprocess.run([tool("ximkeys"), "symbols"], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        c, code = (int(x, 16) for x in line.split("\t"))
        ch = chr(c)
        want_char = row1.get(ch, chr(0xFF01 + c - 0x21) if c > 0x20 else None)
        got = bytes([code >> 8, code & 0xFF]).decode("gbk")
        if got != want_char or want_char.encode("gbk") != bytes([code >> 8, code & 0xFF]):
            print("symbol %r: got %04X (%r), want %r" % (ch, code, got, want_char))
            failures += 1
    return failures


def pelsan():
    entries = source_entries("pinyin")
    failures = 0
    for prefix in ("ma", "zhu", "shuang", "x", "lv", "ang"):
        matching = [c for k, c in entries if k.startswith(prefix.encode())]
        want = set(matching)
        presses = len(matching) // 5 + 3
        script = "open\ncreate s0\nset s0 sc_henkan_mode 1\nkey s0 F2\ntype s0 %s\n" % prefix
        script += "key s0 =\n" * presses
        out = ximdriver.run(os.environ["KIT_TARGET_xim_pelsan"], script)
        got = set()
        for section in out.split(b"\n> ")[4:]:  # the typed prefix, then the page keys
            draws = [l for l in section.split(b"\n") if l.startswith(b"lookup-draw")]
            if section.startswith(b"type"):
                draws = draws[-1:]  # the list for the whole prefix
            for line in draws:
                # lookup-draw s0 N: 1."x" 2."y" ... (choices ...)
                got.update(re.findall(rb'\d\."(.*?)"(?= |$)', line.split(b":", 1)[1]))
        got = {g.decode("utf-8").encode("gbk") for g in got}
        if got != want:
            print("pelsan %s: %d candidates shown, %d in the source; differing %d"
                  % (prefix, len(got), len(want), len(got ^ want)))
            failures += 1
    return failures


def main():
    checks = {"roundtrip": roundtrip, "layout": layout, "symbols": symbols, "pelsan": pelsan}
    failures = checks[sys.argv[1]]()
    print("%s: %d failures" % (sys.argv[1], failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
