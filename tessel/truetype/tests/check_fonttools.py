#!/usr/bin/python3
"""The TrueType reader against fontTools, the independent reader: every
installed TrueType font loads (collections are refused as "not a TrueType
font"), and its names, 'post' glyph names and Unicode glyph array agree.
Then small CJK subsets with Microsoft subtables in Shift-JIS, Big5 and PRC
(formats 2 and 4), built here, must give the glyphs of the original font
through the translation tables."""
import glob
import os
import subprocess
import sys
import tempfile

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

TTINFO = os.environ["KIT_TARGET_ttinfo"]
TABLES = os.path.join(os.environ["KIT_STAGE_DIR"], "usr/dt/lib/fql/i386/tables")
# Fonts of the packages the build names; each must be there.
REQUIRED = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf",
    "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf",
    "/usr/share/fonts/truetype/baekmuk/batang.ttf",
]
# Our spellings of three standard Macintosh names.
OWN_SPELLINGS = {"nobreakspace": "nonbreakingspace", "Idot": "Idotaccent", "dmacron": "dcroat"}

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL:", msg)


def ttinfo(path, tables=TABLES):
    out = subprocess.run([TTINFO, path, tables], check=True, capture_output=True, text=True,
                         errors="replace").stdout
    info = {"names": {}, "post": {}, "cmap": {}, "cmap_none": False}
    for line in out.splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "load":
            info["load"] = int(rest)
        elif kind == "name":
            i, _, hexed = rest.partition(" ")
            info["names"][int(i)] = bytes.fromhex(hexed)
        elif kind == "post":
            gid, _, name = rest.partition(" ")
            if gid != "error":
                info["post"][int(gid)] = name
        elif kind == "cmap":
            if rest == "none":
                info["cmap_none"] = True
            else:
                u, g = rest.split()
                info["cmap"][int(u)] = int(g)
    return info


def low_bytes(text):
    return bytes(ord(c) & 0xFF for c in text)


def expected_name(font, name_id, ms_first):
    table = font["name"]
    def ms():
        r = table.getName(name_id, 3, 1, 0x409)
        return low_bytes(r.toUnicode()) if r else None
    def mac():
        r = table.getName(name_id, 1, 0, 0)
        return r.toBytes() if r else None
    order = (ms, mac) if ms_first else (mac, ms)
    for f in order:
        v = f()
        if v is not None:
            return v
    return None


def check_font(path):
    with open(path, "rb") as f:
        collection = f.read(4) == b"ttcf"
    info = ttinfo(path)
    if collection:
        if info["load"] != 12:
            fail(f"{path}: a collection should give 12, got {info['load']}")
        return
    if info["load"] != 0:
        fail(f"{path}: load code {info['load']}")
        return
    font = TTFont(path, lazy=True)
    ps = expected_name(font, 6, True)
    if ps is not None and info["names"][0] != ps:
        fail(f"{path}: PostScript name {info['names'][0]!r}, fontTools {ps!r}")
    full = expected_name(font, 4, False)
    if full is not None and info["names"][1] != full:
        fail(f"{path}: full name {info['names'][1]!r}, fontTools {full!r}")

    post = font["post"]
    if post.formatType in (1.0, 2.0, 2.5):
        order = font.getGlyphOrder()
        wrong = 0
        for gid, name in info["post"].items():
            ft = order[gid] if gid < len(order) else None
            if ft is None or "#" in ft:
                continue  # fontTools renames duplicates
            if name != ft and OWN_SPELLINGS.get(name) != ft:
                wrong += 1
                if wrong < 4:
                    fail(f"{path}: glyph {gid} named {name!r}, fontTools {ft!r}")

    cmap = font["cmap"]
    unicode_sub = cmap.getcmap(3, 1)
    if unicode_sub is not None:
        expected = {u: font.getGlyphID(n) for u, n in unicode_sub.cmap.items() if u <= 0xFFFF}
        expected = {u: g for u, g in expected.items() if g != 0}
        if expected != info["cmap"]:
            diff = [u for u in set(expected) | set(info["cmap"]) if expected.get(u) != info["cmap"].get(u)]
            fail(f"{path}: {len(diff)} glyph array entries differ, e.g. U+{min(diff):04X}")
        best = cmap.getBestCmap()
        for u, name in best.items():
            if u <= 0xFFFF and font.getGlyphID(name) != 0 and info["cmap"].get(u) != font.getGlyphID(name):
                fail(f"{path}: getBestCmap U+{u:04X} differs")
                break
    elif not any(t.platformID == 3 and 1 <= t.platEncID <= 6 for t in cmap.tables):
        if not info["cmap_none"]:
            fail(f"{path}: no Microsoft subtable, yet a glyph array")
    print(f"ok {path}: {len(info['cmap'])} characters, {len(info['post'])} names")


def asian_fixture(source, text, codec, encoding_id, fmt, out):
    """A subset of source holding text, with only a (3, encoding_id) cmap
    subtable of the format whose codes are the text in codec."""
    font = TTFont(source)
    options = subset.Options()
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    best = font.getBestCmap()
    codes = {}
    for ch in text:
        code = int.from_bytes(ch.encode(codec), "big")
        codes[code] = best[ord(ch)]
    table = CmapSubtable.newSubtable(fmt)
    table.platformID, table.platEncID, table.language = 3, encoding_id, 0
    table.cmap = codes
    font["cmap"].tables = [table]
    font.save(out)
    return {ord(ch): font.getGlyphID(best[ord(ch)]) for ch in text}


def check_asian_fixtures():
    cases = [
        ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "ABCxyz0123あいうアイウ漢字日本語ｱｲｳ", "shift_jis", 2),
        ("/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf", "ABC中文字體臺灣", "big5", 4),
        ("/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf", "ABC中文字体简体", "gb2312", 3),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for source, text, codec, enc in cases:
            for fmt in (2, 4):
                out = os.path.join(tmp, f"{codec}-{fmt}.ttf")
                expected = asian_fixture(source, text, codec, enc, fmt, out)
                got = ttinfo(out)["cmap"]
                for u, g in expected.items():
                    if got.get(u) != g:
                        fail(f"{codec} format {fmt}: U+{u:04X} gives {got.get(u)}, expected {g}")
                extra = set(got) - set(expected)
                if extra:
                    fail(f"{codec} format {fmt}: unexpected characters {sorted(extra)[:5]}")
                print(f"ok {codec} format {fmt}: {len(expected)} characters")
                # Without translation tables the subtable cannot be used.
                if not ttinfo(out, tmp)["cmap_none"]:
                    fail(f"{codec} format {fmt}: a glyph array without tables")


def main():
    for path in REQUIRED:
        if not os.path.exists(path):
            fail(f"missing font {path} (see deps/packages.txt)")
    fonts = sorted(set(glob.glob("/usr/share/fonts/**/*.tt[fc]", recursive=True)))
    for path in fonts:
        check_font(path)
    check_asian_fixtures()
    print(f"{len(fonts) + 6 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
