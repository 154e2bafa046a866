#!/usr/bin/python3
"""Type 42 fonts we write, proved in a real PostScript interpreter: a line
of text set with our font and with the same TrueType font loaded by
Ghostscript itself renders to identical pixels (72 dpi, no anti-aliasing),
for DejaVu Sans, Liberation Sans and a fixture whose glyphs have odd
lengths. fontTools rebuilds the font from our /sfnts strings and every
table equals the original's bytes. Fonts with tables over 64 KB are refused."""
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

TT2T42 = os.environ["KIT_TARGET_tt2t42"]
TABLES = os.path.join(os.environ["KIT_STAGE_DIR"], "usr/dt/lib/fql/i386/tables")
SKIP = 77
TEXT = "Hello, World! 0123 {fix} [quote] AVAWAY"
T42_TAGS = ["cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"]

failures = []
passed = 0


def check(ok, msg):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(msg)
        print("FAIL:", msg)


def gs(args, ps_path, out_path):
    cmd = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72",
           "-g600x60", "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1",
           "-sOutputFile=" + out_path] + args + [ps_path]
    subprocess.run(cmd, check=True, timeout=120, capture_output=True)
    with open(out_path, "rb") as f:
        return f.read()


def show(font_name):
    escaped = TEXT.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return f"\n/{font_name} findfont 24 scalefont setfont 5 20 moveto ({escaped}) show showpage\n"


def sfnts_bytes(program):
    """The font file our /sfnts strings hold: each string's extra last byte
    dropped, as an interpreter does."""
    body = program[program.index(b"/sfnts [") + len(b"/sfnts ["):program.index(b"] def\n/CharStrings")]
    data = b""
    for s in re.findall(rb"<([0-9A-F\s]*)>", body):
        raw = bytes.fromhex(s.decode().replace("\n", ""))
        check(len(raw) % 2 == 1, "an sfnts string of even length")
        check(len(raw) <= 65535, "an sfnts string over 65535 bytes")
        data += raw[:-1]
    return data


def convert(ttf, out, encoding=1):
    return subprocess.run([TT2T42, ttf, out, str(encoding), TABLES], capture_output=True,
                          text=True, timeout=120)


def compare_rendering(ttf, tmp, label):
    t42 = os.path.join(tmp, label + ".t42")
    result = convert(ttf, t42)
    check(result.returncode == 0, f"{label}: conversion failed: {result.stderr}")
    if result.returncode != 0:
        return
    with open(t42, "rb") as f:
        program = f.read()
    name = re.search(rb"/FontName /(\S+) def", program).group(1).decode()
    ours_ps = os.path.join(tmp, label + "-ours.ps")
    with open(ours_ps, "wb") as f:
        f.write(program + show(name).encode())
    fontmap = os.path.join(tmp, "Fontmap")
    with open(fontmap, "w") as f:
        f.write(f"/RefFont ({ttf}) ;\n")
    ref_ps = os.path.join(tmp, label + "-ref.ps")
    with open(ref_ps, "w") as f:
        f.write(show("RefFont"))
    ours = gs([], ours_ps, os.path.join(tmp, label + "-ours.pgm"))
    ref = gs(["-sFONTMAP=" + fontmap, "--permit-file-read=" + os.path.dirname(ttf) + "/"],
             ref_ps, os.path.join(tmp, label + "-ref.pgm"))
    ink = sum(1 for b in ref[-600 * 60:] if b < 128)
    check(ink > 500, f"{label}: the reference shows no text ({ink} dark pixels)")
    check(ours == ref, f"{label}: our Type 42 font renders differently from Ghostscript's own")

    rebuilt = TTFont(io.BytesIO(sfnts_bytes(program)))
    original = TTFont(ttf)
    for tag in T42_TAGS:
        check(rebuilt.reader[tag] == original.reader[tag], f"{label}: table {tag!r} differs")
    print(f"ok {label}: {len(program)} bytes, {ink} dark pixels, identical rendering")


def odd_glyph_fixture(tmp):
    font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    font["glyf"].padding = 0  # no padding: glyph lengths stay odd
    path = os.path.join(tmp, "OddGlyphs.ttf")
    font.save(path)
    check_font = TTFont(path)
    offsets = check_font["loca"].locations
    odd = sum(1 for a, b in zip(offsets, offsets[1:]) if (b - a) % 2)
    check(odd > 100, f"the fixture has only {odd} odd glyphs")
    return path


def main():
    if shutil.which("gs") is None:
        print("SKIPPED: Ghostscript (gs) is not installed; it is in deps/packages.txt")
        return SKIP
    with tempfile.TemporaryDirectory() as tmp:
        compare_rendering("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", tmp, "DejaVuSans")
        compare_rendering("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", tmp,
                          "LiberationSans")
        compare_rendering(odd_glyph_fixture(tmp), tmp, "OddGlyphs")
        # Korean fonts whose tables exceed one PostScript string.
        result = convert("/usr/share/fonts/truetype/baekmuk/batang.ttf", os.path.join(tmp, "b.t42"))
        check(result.returncode == 3 and "error 3" in result.stderr,
              f"baekmuk batang: expected Type 42 error 3, got {result.returncode} {result.stderr}")
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
