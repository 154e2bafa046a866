"""End-to-end tests of penvraps: EUC-CN, EUC-KR, EUC-TW and Big5 text into
PostScript that Ghostscript renders with the fonts' exact glyphs."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import pcfcheck  # noqa: E402
from privatedir import PrivateDir  # noqa: E402

BINARY = os.environ["KIT_BINARY_DIR"]
STAGE = os.environ["KIT_STAGE_DIR"]
PENVRAPS = os.environ["KIT_TARGET_penvraps"]
WORK = tempfile.mkdtemp(prefix="penvraps-test-", dir=".")
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


def run(locale, data, args=(), program=PENVRAPS, gconv=True, wrapper=()):
    env = {"PATH": "/usr/bin:/bin", "LOCPATH": os.path.join(BINARY, "locale")}
    if locale is not None:
        env["LC_ALL"] = locale
    if gconv:
        env["GCONV_PATH"] = os.path.join(STAGE, "usr/ventwin/lib/gconv")
    return subprocess.run([*wrapper, program, *args], input=data, capture_output=True, env=env,
                          timeout=60)



def page_check(name, locale, text, expected_glyphs):
    """text is printed on line 4 (glyph squares start pixel-aligned there)."""
    r = run(locale, b"Title line\n\n\n" + text + b"\n")
    check(r.returncode == 0, name + ": exit 0")
    ps = os.path.join(WORK, name + ".ps")
    open(ps, "wb").write(r.stdout)
    check(pcfcheck.ghostscript_ok(ps), name + ": Ghostscript renders the document")
    w, h, pixel = pcfcheck.render_pbm(ps, os.path.join(WORK, name + ".pbm"))
    # Line 4: baseline 750 - 33 = 717; squares from y 725 down, x 50 + 10 i.
    top = round((800 - 725) * 2.4)
    for i, glyph in enumerate(expected_glyphs):
        left = round((50 + 10 * i) * 2.4)
        bad = pcfcheck.glyph_mismatches(pixel, left, top, glyph)
        check(bad == 0, "%s: glyph %d drawn pixel for pixel (%d differ)" % (name, i, bad))
    return r


gb = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "gb24st.pcf.gz"))
ks = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "hanglm24.pcf.gz"))
cns1 = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns1-24.pcf.gz"))
cns2 = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns2-24.pcf.gz"))


def euc_glyphs(font, data):
    return [font[(data[i] & 0x7F, data[i + 1] & 0x7F)] for i in range(0, len(data), 2)]


zh = "你好世界".encode("gb2312")
page_check("euc-cn", "zh", zh, euc_glyphs(gb, zh))
ko = "한국어".encode("euc-kr")
page_check("euc-kr", "ko_KR.EUC", ko, euc_glyphs(ks, ko))

# EUC-TW: a plane-1 character and a plane-2 one (0x8E 0xA2 row column).
tw1 = subprocess.run(["iconv", "-f", "UTF-8", "-t", "EUC-TW"], input="中".encode(), capture_output=True).stdout
tw2 = b"\x8e\xa2\xa1\xa1"
page_check("euc-tw", "zh_TW", tw1 + tw2, [cns1[(tw1[0] & 0x7F, tw1[1] & 0x7F)], cns2[(0x21, 0x21)]])

# Big5, converted to EUC-TW: the glyphs of the CNS fonts.
big5_text = "中文字".encode("big5")
as_euc = subprocess.run(["iconv", "-f", "BIG5", "-t", "EUC-TW"], input=big5_text, capture_output=True).stdout
page_check("big5", "zh_TW.BIG5", big5_text + b"abc", euc_glyphs(cns1, as_euc))

# ASCII text comes out as text.
r = run("zh", b"Hello (PostScript) world\n" + zh + b"\n")
ps = os.path.join(WORK, "ascii.ps")
open(ps, "wb").write(r.stdout)
text = subprocess.run(["ps2ascii", ps], capture_output=True).stdout.decode()
check("Hello (PostScript) world" in text, "ps2ascii shows the ASCII text")

# Landscape: one long line runs up the page in device space.
r = run("zh", b"A" * 60 + b"\n", args=["-r"])
ps = os.path.join(WORK, "landscape.ps")
open(ps, "wb").write(r.stdout)
bbox = subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=bbox", ps],
                      capture_output=True).stderr.decode()
box = [line for line in bbox.splitlines() if line.startswith("%%BoundingBox:")][0].split()[1:]
x0, y0, x1, y1 = map(int, box)
check(x1 - x0 < 20 and y1 - y0 > 250 and y0 >= 45, "landscape line runs up the page: " + " ".join(box))
check(pcfcheck.ghostscript_ok(ps), "landscape renders")

# A PostScript file is passed through unchanged.
doc = b"%!PS\n/Times-Roman findfont 12 scalefont setfont 72 72 moveto (x) show showpage\n"
src = os.path.join(WORK, "doc.ps")
open(src, "wb").write(doc)
check(run("zh", b"", args=[src]).stdout == doc, "PostScript input passes through unchanged")

# Operands: an unopenable file is named, standard input is then not read.
r = run("zh", b"from stdin\n", args=[os.path.join(WORK, "missing.txt")])
check(r.stderr == b"Can't open " + os.path.join(WORK, "missing.txt").encode() + b"\n" and r.stdout == b"",
      "unopenable operand is named and stdin is not read")

# The last byte is printed even without a following byte.
r = run("zh", zh[:2])
check(b"C14463" in r.stdout and pcfcheck.ghostscript_ok(os.path.join(WORK, "big5.ps")), "last character printed")

# A character of a plane without font (EUC-TW plane 9) is a blank advance,
# never a call of an undefined procedure.
r = run("zh_TW", b"\x8e\xa9\xa1\xa1x\n")
ps = os.path.join(WORK, "blank.ps")
open(ps, "wb").write(r.stdout)
check(b"C92121" not in r.stdout and b"60 750 M (x)" in r.stdout and pcfcheck.ghostscript_ok(ps),
      "a character without font is a blank advance")

# The defined-glyph list holds 8192 codes: the 8193rd takes the last slot, so
# the code it replaced is defined again when it comes back.
codes = [bytes([0xA1 + i // 94, 0xA1 + i % 94]) for i in range(8193)]
r = run("zh_TW", b"".join(codes) + codes[8191] + codes[0])
check(r.stdout.count(b"} I R } def") == 8194, "8193rd distinct glyph takes the last slot")

# Invoked names and configuration files.
song = os.path.join(STAGE, "usr/ventwin/lib/locale/zh/X11/fonts/75dpi/song24.pcf.Z")
if PrivateDir.possible():
    conf = PrivateDir(os.path.join(STAGE, "usr/lib/lp/files"), os.path.join(WORK, "lp-files"))
    conf.write("penvtest.ps.conf", "FONT FILES:\n" + song + "\n")
    named = os.path.join(WORK, "penvtest.ps.filter")
    shutil.copy(PENVRAPS, named)
    r = run("C", zh, program=named, wrapper=conf.wrapper())
    check(r.returncode != 99, "private configuration directory mounted")
    check(b"/C14463 { H" in r.stdout and r.stderr == b"", "name.ps.filter reads name.ps.conf")
else:
    print("skip name.ps.filter reads name.ps.conf: its private configuration directory "
          "needs root or a user namespace")
r = run("C", zh)
check(r.stderr == b"no font available\n" and b"C14463" not in r.stdout,
      "penvraps without euc.ps.conf in C: no font available")
other = os.path.join(WORK, "plainfilter")
shutil.copy(PENVRAPS, other)
check(run("zh", b"abc\n", program=other).stdout == b"", "dot-less name not ending in ps prints nothing")

# Big5 conversion names missing: said once, the pairs are blanks.
r = run("zh_TW.BIG5", big5_text + b"a", gconv=False)
check(r.stderr == b"can not open zh_TW-big5 to zh_TW-euc conversion\n" and b"/C1" not in r.stdout,
      "missing Big5 conversion is reported once")

# GBK locales hand the job to tolgrin (the path under the system root).
tolgrin = os.path.join(STAGE, "usr/ventwin/lib/locale/zh.GBK/tolgrin")
r = run("zh_CN.GBK", b"abc\n")
if os.path.exists(tolgrin):
    check(r.returncode == 0 and r.stdout.startswith(b"%!PS-Adobe-3.0"), "GBK locale runs tolgrin")
else:
    check(r.returncode == 1 and r.stderr == b"exec error !\n", "GBK locale without tolgrin: exec error")

shutil.rmtree(WORK)
print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
