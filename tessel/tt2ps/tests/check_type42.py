#!/usr/bin/python3
"""Type 42 fonts we write, proved in a real PostScript interpreter: a line
of text set with our font and with the same TrueType font loaded by
Ghostscript itself renders to identical pixels (72 dpi, no anti-aliasing),
for DejaVu Sans, Liberation Sans, a fixture whose glyphs have odd lengths
and unhinted fonts (DejaVu Math TeX Gyre has no 'fpgm' or 'prep'; DejaVu
Sans stripped of its hinting has no 'cvt ' either). fontTools rebuilds the
font from our /sfnts strings and every table equals the original's bytes,
but for glyphs of odd length, which carry one zero byte more. Fonts with
tables over 64 KB are refused."""
import io
import os
import re
import shutil
import struct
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


def raw_glyphs(font):
    """Each glyph's bytes as 'loca' delimits them in the raw tables."""
    loca, glyf = font.reader["loca"], font.reader["glyf"]
    if font["head"].indexToLocFormat == 1:
        offsets = struct.unpack(f">{len(loca) // 4}I", loca)
    else:
        offsets = [2 * v for v in struct.unpack(f">{len(loca) // 2}H", loca)]
    count = font["maxp"].numGlyphs
    return [glyf[offsets[i]:offsets[i + 1]] for i in range(count)]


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
    present = [tag for tag in T42_TAGS if tag in original.reader]
    check(sorted(rebuilt.reader.keys()) == present, f"{label}: tables {sorted(rebuilt.reader.keys())}")
    for tag in present:
        if tag in ("glyf", "loca") and original["head"].indexToLocFormat == 1:
            continue  # compared glyph by glyph below
        check(rebuilt.reader[tag] == original.reader[tag], f"{label}: table {tag!r} differs")
    ours, theirs = raw_glyphs(rebuilt), raw_glyphs(original)
    check(len(ours) == len(theirs), f"{label}: {len(ours)} glyphs, not {len(theirs)}")
    for i, (mine, their) in enumerate(zip(ours, theirs)):
        check(mine == (their + b"\0" if len(their) % 2 else their), f"{label}: glyph {i} differs")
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


def unhinted_fixture(tmp):
    """DejaVu Sans without its hinting: no 'cvt ', 'fpgm' or 'prep', and no
    glyph programs that would call into them."""
    font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    for tag in ("cvt ", "fpgm", "prep"):
        del font[tag]
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyf[name].removeHinting()
    path = os.path.join(tmp, "Unhinted.ttf")
    font.save(path)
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
        compare_rendering("/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf", tmp, "MathTeXGyre")
        compare_rendering(unhinted_fixture(tmp), tmp, "Unhinted")
        # Korean fonts whose tables exceed one PostScript string.
        result = convert("/usr/share/fonts/truetype/baekmuk/batang.ttf", os.path.join(tmp, "b.t42"))
        check(result.returncode == 3 and "error 3" in result.stderr,
              f"baekmuk batang: expected Type 42 error 3, got {result.returncode} {result.stderr}")
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
