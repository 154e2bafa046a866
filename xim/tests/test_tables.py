#!/usr/bin/env python3
"""The engines' data and key rules against real things:

  roundtrip  every staged table, dumped by ctdump, holds exactly what its
             public source gives, read here: pinyin and zhuyin from m17n-db
             (zhuyin spelled with libchewing's pinyin table), hanja and kanji from Unihan; ctcomp
             refuses malformed sources.
  layout     zhytab's key-to-symbol pairs against m17n-db's zhuyin layout.
  symbols    to_Chinese_symbols against Python's gbk codec.
  pelsan     for typed pinyin prefixes, the candidates pelsan pages through
             are exactly m17n-db's candidates of the keys with that prefix.
"""
import bz2
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import ximdriver  # noqa: E402

STAGE_DATA = os.path.join(os.environ["KIT_STAGE_DIR"], "usr/ventwin/lib/locale/zh.GBK/xim/data")
M17N = "/usr/share/m17n/"
UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"


def tool(name):
    return os.environ["KIT_TARGET_" + name]


def gbk(ch):
    try:
        b = ch.encode("gbk")
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None


def m17n_rules(name):
    """(key, characters) of every rule of an m17n-db map, in file order:
    ("key" ?c) or ("key" ("chars" ...))."""
    text = open(M17N + name, encoding="utf-8").read()
    body = text[text.index("\n (map"):text.index("\n(include")]
    rules = re.findall(r'\("([^"]+)"\s+(?:\?(.)|\(((?:\s*"[^"]*")+)\s*\))\)', body)
    lines = re.findall(r'^  \("', body, re.M)
    assert len(rules) == len(lines), "%s: %d rules for %d rule lines" % (name, len(rules), len(lines))
    return [(k, one or "".join(re.findall(r'"([^"]*)"', many))) for k, one, many in rules]


def table(pairs):
    """key -> GBK candidates in order, without repeats."""
    out = {}
    for key, chars in pairs:
        for ch in chars:
            code = gbk(ch)
            if code and code not in out.setdefault(key, []):
                out[key].append(code)
    return {k: v for k, v in out.items() if v}


def staged(name):
    dump = subprocess.run([tool("ctdump"), os.path.join(STAGE_DATA, name + ".ct")],
                          check=True, capture_output=True).stdout
    out = {}
    for line in dump.split(b"\n"):
        if line and not line.startswith(b"%"):
            key, cand = line.split(b"\t", 1)
            out.setdefault(key.decode(), []).append(cand)
    return out


def pinyin_source():
    return table((k, c) for k, c in m17n_rules("zh-py.mim") if k.isalpha())


def chewing_spelling():
    """libchewing's pinyin.tab: pinyin initials and finals -> keys of the
    standard zhuyin keyboard (m17n-db's and the engine's)."""
    words = open("/usr/share/libchewing/pinyin.tab", encoding="ascii").read().split()
    initials = int(words[0])
    pairs = words[1:1 + 2 * initials], words[2 + 2 * initials:]
    initials, finals = (dict(zip(p[::2], p[1::2])) for p in pairs)
    finals.setdefault("yai", "u9")  # the table lacks yai (ㄧㄞ, as in 崖)
    return initials, finals


def zhuyin_keys(syllable, initials, finals):
    """Keys of a toneless pinyin syllable (v for u:), or None. Standard
    spelling: i after zh ch sh r z c s is the empty rime, u after j q x is v."""
    if not set(syllable) & set("aeiouv"):
        return None  # n, ng, m, hm: no zhuyin spelling on the keyboard
    for n in (2, 1, 0):
        initial, rest = syllable[:n], syllable[n:]
        if n == 0 or (initial in initials and rest):
            break
    if n and rest == "i" and initial in ("zh", "ch", "sh", "r", "z", "c", "s"):
        return initials[initial]
    if initial in ("j", "q", "x") and rest.startswith("u"):
        rest = "v" + rest[1:]
    if rest not in finals:
        return None
    return (initials[initial] if n else "") + finals[rest]


def zhuyin_source():
    """The zhuyin table as m17n-db's toned syllables give it: each syllable
    typed on the zhuyin keyboard (tone keys: space, 6, 3, 4) and keyed by
    the pinyin the engine computes from those keys. Neutral-tone rules have
    no key."""
    initials, finals = chewing_spelling()
    typed = []
    for key, chars in m17n_rules("zh-tonepy.mim"):
        syllable, tone = key[:-1].replace("u:", "v"), key[-1]
        keys = zhuyin_keys(syllable, initials, finals) if tone in "1234" else None
        if keys:
            typed.append((keys + " 634"[int(tone) - 1], chars))
    out = subprocess.run([tool("ximkeys"), "pinyin"], input="\n".join(t for t, _ in typed) + "\n",
                         check=True, capture_output=True, text=True).stdout.split("\n")
    return table((key, chars) for key, (_, chars) in zip(out, typed))


def unihan_source(fields):
    """key -> set of GBK characters: the lower-cased readings of the fields."""
    out = {}
    with bz2.open(UNIHAN, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            cp, field, value = line.rstrip("\n").split("\t")
            code = gbk(chr(int(cp[2:], 16))) if field in fields else None
            for reading in value.split() if code else ():
                key = reading.lower()
                if key.isascii() and key.isalpha() and len(key) <= 15:
                    out.setdefault(key, set()).add(code)
    return out


def compare(name, want, got, ordered):
    if not ordered:
        got = {k: set(v) for k, v in got.items()}
    wrong = sorted(k for k in set(want) | set(got) if want.get(k) != got.get(k))
    if wrong:
        print("roundtrip %s: %d keys differ from the source, e.g. %s" % (name, len(wrong), wrong[:8]))
    print("%s: %d keys, %d entries" % (name, len(got), sum(len(v) for v in got.values())))
    return 1 if wrong else 0


def roundtrip():
    failures = compare("pinyin", pinyin_source(), staged("pinyin"), True)
    failures += compare("zhuyin", zhuyin_source(), staged("zhuyin"), True)
    failures += compare("hanja", unihan_source({"kKorean"}), staged("hanja"), False)
    failures += compare("kanji", unihan_source({"kJapaneseOn", "kJapaneseKun"}), staged("kanji"), False)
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
    source = pinyin_source()
    failures = 0
    for prefix in ("ma", "zhu", "shuang", "x", "lv", "ang", "dia", "en", "m"):
        matching = [c for k, cands in source.items() if k.startswith(prefix) for c in cands]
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
