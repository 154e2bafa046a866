"""End-to-end tests of tolgrin, reached through penvraps in a GBK locale as
the print service does: Ghostscript renders every document, bitmap glyphs
match the GBK font pixel for pixel, outline glyphs overlap FreeType's
raster of the same glyph, every typeface has its own outline for each
printable ASCII character, and the start-up guard needs a running penvraps."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import pcfcheck  # noqa: E402

BINARY = os.environ["KIT_BINARY_DIR"]
STAGE = os.environ["KIT_STAGE_DIR"]
PENVRAPS = os.environ["KIT_TARGET_penvraps"]
FT_RASTER = os.environ["KIT_TARGET_print_ft_raster"]
TOLGRIN = os.path.join(STAGE, "usr/ventwin/lib/locale/zh.GBK/tolgrin")
FONTS = os.path.join(STAGE, "usr/ventwin/lib/locale/zh.GBK/X11/fonts")
WORK = tempfile.mkdtemp(prefix="tolgrin-test-", dir=".")
# Outline glyphs: pixels inked in both rasters over pixels inked in either.
# Ghostscript paints every pixel a fill touches while FreeType's raster is cut
# at half coverage, so strokes differ by up to a pixel at each edge: aligned
# glyphs reach 0.81 to 0.89 here; a misplaced, mirrored or misscaled glyph
# falls far below.
OVERLAP_THRESHOLD = 0.78
failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


def env():
    return {"PATH": "/usr/bin:/bin", "LOCPATH": os.path.join(BINARY, "locale"), "LC_ALL": "zh_CN.GBK"}


def penvraps(args, data=b""):
    return subprocess.run([PENVRAPS, *args], input=data, capture_output=True, env=env(), timeout=120)


def write(name, data):
    path = os.path.join(WORK, name)
    open(path, "wb").write(data)
    return path


def gbk(text):
    return text.encode("gbk")


# Every mode and typeface renders; file and standard-input documents alike.
sample = gbk("Hello GBK (世界)\n你好，世界！你好。\n\t制表\n\f第二页") + b"\x81\x30ok\n"
src = write("sample.txt", sample)
for name, args, data in [
        ("outline file", [src], b""),
        ("outline stdin", [], sample),
        ("outline landscape kai", ["-r", "-t", "K", src], b""),
        ("outline fangsong A3", ["-t", "F", "-p", "A3", src], b""),
        ("outline hei 7 millimetres", ["-t", "H", "-s", "7m", src], b""),
        ("bitmap file", ["-B", src], b""),
        ("bitmap stdin", ["-B"], sample),
        ("bitmap landscape A5", ["-B", "-r", "-p", "A5", src], b""),
]:
    r = penvraps(args, data)
    ps = write(name.replace(" ", "_") + ".ps", r.stdout)
    check(r.returncode == 0 and r.stdout.startswith(b"%!PS-Adobe-3.0"), name + ": a document")
    check(pcfcheck.ghostscript_ok(ps), name + ": Ghostscript renders it")

# Bitmap glyphs: the GBK font, pixel for pixel, on the aligned fourth line.
font = pcfcheck.read_pcf(os.path.join(FONTS, "75dpi/gbksong24.pcf.Z"))
text = gbk("你好你世界")
for mode, args, data in [("file", ["-B", write("bitmap.txt", b"x\n\n\n" + text + b"\n")], b""),
                         ("stdin", ["-B"], b"x\n\n\n" + text + b"\n")]:
    ps = write("bitmap-%s.ps" % mode, penvraps(args, data).stdout)
    w, h, pixel = pcfcheck.render_pbm(ps, os.path.join(WORK, "bitmap.pbm"))
    top = round((800 - 725) * 2.4)
    for i in range(0, len(text), 2):
        left = round((50 + 5 * i) * 2.4)
        bad = pcfcheck.glyph_mismatches(pixel, left, top, font[(text[i], text[i + 1])])
        check(bad == 0, "bitmap %s: glyph %d pixel for pixel (%d differ)" % (mode, i // 2, bad))

# Outline glyphs against FreeType, one character of one inch (144 pixels).
for letter, face in [("S", "songti"), ("F", "fangsongti"), ("K", "kaiti"), ("H", "heiti")]:
    ps = write("outline-%s.ps" % face, penvraps(["-t", letter, "-s", "1i", write("one.txt", gbk("你"))]).stdout)
    w, h, pixel = pcfcheck.render_pbm(ps, os.path.join(WORK, "outline.pbm"), 595, 842, resolution=144)
    ft = subprocess.run([FT_RASTER, os.path.join(FONTS, "TrueType", face + ".ttf"), "4F60", "144"],
                        capture_output=True, text=True)
    lines = ft.stdout.split("\n")
    left, top, fw, fh = map(int, lines[0].split())
    origin_x, baseline = 50 * 2, (842 - (750 - 72)) * 2
    ours = {(x, y) for y in range(baseline - 200, baseline + 60) for x in range(origin_x - 20, origin_x + 200)
            if pixel(x, y)}
    theirs = {(origin_x + left + x, baseline - top + y) for y in range(fh) for x in range(fw)
              if lines[1 + y][x] == "1"}
    overlap = len(ours & theirs) / max(1, len(ours | theirs))

    check(overlap >= OVERLAP_THRESHOLD, "outline %s: overlap with FreeType %.3f" % (face, overlap))

# Every typeface draws the 94 printable ASCII characters, each from an
# outline of its own (a face without them draws one box for all).
ascii_line = write("ascii.txt", bytes(range(0x21, 0x7F)) + b"\n")
for letter, face in [("S", "songti"), ("F", "fangsongti"), ("K", "kaiti"), ("H", "heiti")]:
    page = penvraps(["-t", letter, ascii_line]).stdout.decode("ascii", "replace")
    # Each glyph: "x y H <path> K", the path in the glyph's own units.
    paths = re.findall(r"-?[\d.]+ -?[\d.]+ H (.*?) K", page)
    check(len(paths) == 94 and len(set(paths)) == 94,
          "outline %s: %d ASCII glyphs, %d distinct outlines" % (face, len(paths), len(set(paths))))

# Option errors print the usage and end with status 0.
r = penvraps(["-B", "-t", "K"])
check(r.returncode == 0 and r.stdout == b"" and r.stderr.startswith(b"usage: penvraps  [-r]"), "usage on -B -t K")
r = penvraps([os.path.join(WORK, "missing.txt")])
check(r.returncode == 0 and r.stderr.startswith(b"can not access file: "), "missing operand")

# The guard: run directly, outside any penvraps, in a private process
# namespace (so no parallel test's penvraps can satisfy it)...
unshare = ["unshare", "--pid", "--fork", "--mount-proc"]
r = subprocess.run(unshare + [TOLGRIN, "-B"], input=b"x\n", capture_output=True, env=env(), timeout=60)
if b"unshare failed" in r.stderr or b"Operation not permitted" in r.stderr:
    print("skip guard checks: no process namespaces here")
else:
    check(r.returncode == 1 and r.stderr == b"Sorry, it can not execute.\n" and r.stdout == b"",
          "without penvraps the guard refuses")
    # ... and started by penvraps in the same kind of namespace, it runs.
    r = subprocess.run(unshare + [PENVRAPS, "-B"], input=b"x\n", capture_output=True, env=env(), timeout=60)
    check(r.returncode == 0 and r.stdout.startswith(b"%!PS-Adobe-3.0"), "started by penvraps the guard passes")

shutil.rmtree(WORK)
print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
