"""End-to-end tests of the Epson filters through a decoder of their ESC/P
stream: mode switches, downloads and slot recycling, Big5 user codes, the
glyph-less character, and downloaded patterns equal to the fonts' glyphs."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import escp  # noqa: E402
import pcfcheck  # noqa: E402
from privatedir import PrivateDir  # noqa: E402

STAGE = os.environ["KIT_STAGE_DIR"]
CNS = os.environ["KIT_TARGET_cns_epson_filter"]
BIG5 = os.environ["KIT_TARGET_big5_epson_filter"]
if not PrivateDir.possible():
    print("skipped: the filters' private configuration directory needs root or a user namespace")
    sys.exit(77)
WORK = tempfile.mkdtemp(prefix="epson-test-", dir=".")
CONF = os.path.join(STAGE, "usr/lib/lp/files")
MING = os.path.join(STAGE, "usr/ventwin/lib/locale/zh_TW/X11/fonts/75dpi/mingL%d-24.pcf.Z")
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


# The filters read their configuration from the staged directory; the test's
# own files are seen only by the filters it runs.
conf = PrivateDir(CONF, os.path.join(WORK, "lp-files"))
# Resident: CNS plane 1 row 0x44 (0x4421-0x447E), plane 2 row 0x21; Big5 0xA440-0xA47E.
CNS_CONF = ("# test printer\nACCEPT CODE RANGE:\n0x4421 - 0x447e\nPLANE 2\n0x2121 - 0x217e\n"
            "FONT FILES:\nPLANE 1\n%s\nPLANE 2\n%s\nPLANE 3\n%s\n" % (MING % 1, MING % 2, MING % 3))
conf.write("cns.epson.conf", CNS_CONF)
conf.write("big5.epson.conf",
           "ACCEPT CODE RANGE:\n0xA440 - 0xA47E\nFONT FILES:\nPLANE 1\n%s\nPLANE 2\n%s\n" % (MING % 1, MING % 2))


def run(program, data, name=None):
    if name:
        program_copy = os.path.join(WORK, name)
        shutil.copy(program, program_copy)
        program = program_copy
    r = subprocess.run(conf.wrapper() + [program], input=data, capture_output=True, timeout=60)
    assert r.returncode != 99, "no private mount namespace for the configuration"
    return r


def kinds(tokens):
    return [t[0] if t[0] not in ("text", "code") else (t[0], t[1]) for t in tokens if t[0] != "define"]


def tokens_of(program, data):
    r = run(program, data)
    return escp.decode(r.stdout), r


# Mode switches of the CNS printer.
p1 = b"\xc4\xa1"          # plane 1 row 0x44: resident
p2 = b"\x8e\xa2\xa1\xa2"  # plane 2 row 0x21: resident
t, r = tokens_of(CNS, b"a" + p1 + p2 + p1 + b"b" + p2)
check(kinds(t) == ["reset", "pica", ("text", b"a"), "chinese", ("code", b"\x44\x21"), "plane2",
                   ("code", b"\x21\x22"), "plane1", ("code", b"\x44\x21"), "single", "pica",
                   ("text", b"b"), "chinese", ("code", b"\x21\x22"), "reset"],
      "CNS mode switches: %s" % kinds(t))
check(r.returncode == 0 and r.stderr == b"", "CNS run ends cleanly")
t, _ = tokens_of(CNS, b"ab\x00c")
check(kinds(t) == ["reset", "pica", ("text", b"a"), "pica", ("text", b"b"), "pica", "pica", ("text", b"c"),
                   "reset"], "ESC P before every single byte; a zero byte prints nothing")
t, _ = tokens_of(CNS, b"\x8f\xa1\xa1\xa1")
check(kinds(t)[1:3] == ["pica", ("text", b"\x21")], "0x8F characters go through the converter")

# Downloads: the 95th distinct character recycles slots 0 to 31.
cns1 = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns1-24.pcf.gz"))
downloadable = [(r_, c) for (r_, c) in sorted(cns1) if r_ >= 0x45][:95]
text = b"".join(bytes([r_ | 0x80, c | 0x80]) for r_, c in downloadable)
t, r = tokens_of(CNS, text + text[:2])
defines = [tok for tok in t if tok[0] == "define"]
codes = [tok[1] for tok in t if tok[0] == "code"]
check(len(defines) == 96, "95 downloads and the first character again (%d)" % len(defines))
check(defines[0][1] == b"\xfe\x21" and defines[93][1] == b"\xfe\x7e" and defines[94][1] == b"\xfe\x21",
      "the 95th character takes slot 0's user code")
check(defines[95][1] == b"\xfe\x22" and codes[-1] == b"\xfe\x22",
      "the recycled first character is downloaded again into slot 1")
bad = 0
for (r_, c), d in zip(downloadable, defines):
    glyph = cns1[(r_, c)]
    pixels = escp.pattern_pixels(d[2])
    bad += sum(pixels[y][x] != glyph[y][x] for y in range(24) for x in range(24))
check(bad == 0, "downloaded patterns equal the font's glyphs (%d pixels differ)" % bad)
t, _ = tokens_of(CNS, text[:2] + text[:2])
check(len([x for x in t if x[0] == "define"]) == 1 and [x[1] for x in t if x[0] == "code"] == [b"\xfe\x21"] * 2,
      "a character in the table is printed without a new download")

# No glyph: a plane without font prints the printer's blank; planes beyond 16 warn.
t, r = tokens_of(CNS, b"\x8e\xa9\xa1\xa1x")
check(not any(x[0] == "define" for x in t) and ("code", b"\x21\x21") in kinds(t),
      "a character without glyph prints a blank, no empty download")
t, r = tokens_of(CNS, b"\x8e\xb5\xa1\xa1\x8e\x90\xa1\xa1")
check(r.stderr == b"Warning: Invalid plane # 21\nWarning: Invalid plane # -16\n", "invalid planes warn: %r" % r.stderr)

# Big5: user codes FAC0-FAFE then FB40; ESC P only after Chinese text.
big5_chars = []
for lead in range(0xA5, 0xA7):
    for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
        big5_chars.append(bytes([lead, trail]))
sample = b"".join(big5_chars[:64])
t, r = tokens_of(BIG5, b"ab" + b"\xa4\x40" + sample + b"c")
defines = [x for x in t if x[0] == "define"]
check(kinds(t)[:5] == ["reset", ("text", b"a"), ("text", b"b"), "chinese", ("code", b"\xa4\x40")],
      "Big5: text, then a resident code after FS &")
check(defines[0][1] == b"\xfa\xc0" and defines[62][1] == b"\xfa\xfe" and defines[63][1] == b"\xfb\x40",
      "Big5 user codes FAC0 to FAFE, then FB40")
check(kinds(t)[-4:] == ["single", "pica", ("text", b"c"), "reset"], "Big5 text after Chinese: FS . ESC P")
euc = subprocess.run(["iconv", "-f", "BIG5", "-t", "EUC-TW"], input=big5_chars[0], capture_output=True).stdout
glyph = (cns1 if len(euc) == 2 else None)[(euc[0] & 0x7F, euc[1] & 0x7F)]
pixels = escp.pattern_pixels(defines[0][2])
check(all(pixels[y][x] == glyph[y][x] for y in range(24) for x in range(24)),
      "Big5 glyphs come from the CNS font of the converted character")


def resident_glyph(plane, code):
    font = cns1 if plane == 1 else None
    return font.get((code[0], code[1])) if font else None


escp.page_pbm(escp.decode(run(CNS, b"ab" + p1 + text[:40] + p2).stdout), resident_glyph,
              os.path.join(os.getcwd(), "epson-sample-page.pbm"))
check(os.path.getsize("epson-sample-page.pbm") > 100, "a sample page for a person: epson-sample-page.pbm")

# Configuration and printer type.
r = run(CNS, b"x", name="zh.epson.filter")
check(r.returncode == 1 and r.stderr == ("Can not open file: %s/zh.epson.conf\n" % CONF).encode(),
      "missing configuration: exit 1")
conf.write("cns.lq.conf", CNS_CONF)
r = run(CNS, b"x", name="cns.lq.filter")
check(r.returncode == 0 and r.stderr == b"Error: lq printer not supported\n" * 2 and r.stdout == b"\x1b\x50x",
      "other printer types: no reset, said at open and close")

shutil.rmtree(WORK)
print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
