"""Every GBK code through tolgrin's bitmap mode, in one document rendered
once by Ghostscript: a cell prints ink exactly when one of the kit's faces
draws the character, so no character that a face holds prints blank. glibc
names the GBK codes' characters; fontTools reads each face's character map
and outlines (a face holds a character when it maps it to a glyph with
an outline).

usage: tolgrin_bitmap_coverage_test.py FACE...
  the faces the kit prints GBK text from besides the staged outline faces
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

BINARY = os.environ["KIT_BINARY_DIR"]
STAGE = os.environ["KIT_STAGE_DIR"]
PENVRAPS = os.environ["KIT_TARGET_penvraps"]
FONTS = os.path.join(STAGE, "usr/ventwin/lib/locale/zh.GBK/X11/fonts")
PER_LINE, LINES_PER_PAGE = 50, 60
# The bitmap mode's A4 page: the first baseline at 750 points, 11 points a
# line, characters 10 points wide from 50 points; a glyph's cell reaches
# from 8 points above its baseline 10 points down. At 172.8 dpi a point is
# 2.4 pixels and a cell 24 pixels, one pixel for each dot of the font.
SCALE, PAGE_HEIGHT = 2.4, 842


def gbk_codes():
    """Every two-byte GBK code glibc decodes, with its character."""
    codes = [bytes([b0, b1]) for b0 in range(0x81, 0xFF) for b1 in range(0x40, 0xFF) if b1 != 0x7F]
    out = subprocess.run(["iconv", "-c", "-f", "GBK", "-t", "UTF-8"], input=b"\n".join(codes) + b"\n",
                         capture_output=True, timeout=60).stdout.decode().split("\n")[:-1]
    assert len(out) == len(codes)
    # A code glibc lacks leaves nothing, or the ASCII byte of its trail.
    return [(code, text) for code, text in zip(codes, out) if len(text) == 1 and ord(text) >= 0x80]


def drawn(path):
    """The code points the face (the first of a collection) draws: those
    mapped to a glyph with an outline (with data in the glyph table)."""
    font = TTFont(path, fontNumber=0)
    offsets, order = font["loca"], font.getGlyphOrder()
    index = {name: i for i, name in enumerate(order)}
    return {cp for cp, name in font.getBestCmap().items() if offsets[index[name] + 1] > offsets[index[name]]}


def inked_cells(pbm):
    """For each cell of the page: whether any pixel of it is inked."""
    data = open(pbm, "rb").read()
    # Ghostscript's header: "P4", comment lines, "width height", then the rows.
    magic, rest = data.split(b"\n", 1)
    assert magic == b"P4", pbm
    while rest.startswith(b"#"):
        rest = rest.split(b"\n", 1)[1]
    size, raw = rest.split(b"\n", 1)
    width, height = map(int, size.split())
    stride = (width + 7) // 8
    cells = []
    for line in range(LINES_PER_PAGE):
        top = int((PAGE_HEIGHT - (750 - 11 * line + 8)) * SCALE)
        rows = [raw[y * stride:(y + 1) * stride] for y in range(top, min(top + 25, height))]
        for column in range(PER_LINE):
            left = round((50 + 10 * column) * SCALE) // 8  # cells start on a byte
            cells.append(any(row[left:left + 3].strip(b"\0") for row in rows))
    return cells


def main():
    faces = sys.argv[1:] + sorted(glob.glob(os.path.join(FONTS, "TrueType", "*.ttf")))
    held = set().union(*(drawn(face) for face in faces))
    codes = gbk_codes()
    work = tempfile.mkdtemp(prefix="tolgrin-coverage-", dir=".")
    pages = [codes[i:i + PER_LINE * LINES_PER_PAGE] for i in range(0, len(codes), PER_LINE * LINES_PER_PAGE)]
    text = b"\f".join(b"".join(b"".join(c for c, _ in page[i:i + PER_LINE]) + b"\n"
                               for i in range(0, len(page), PER_LINE)) for page in pages)
    document = os.path.join(work, "gbk.txt")
    open(document, "wb").write(text)
    env = {"PATH": "/usr/bin:/bin", "LOCPATH": os.path.join(BINARY, "locale"), "LC_ALL": "zh_CN.GBK"}
    ps = subprocess.run([PENVRAPS, "-B", document], capture_output=True, env=env, timeout=120).stdout
    open(os.path.join(work, "gbk.ps"), "wb").write(ps)
    subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pbmraw", "-r172.8",
                    "-dDEVICEWIDTHPOINTS=595", "-dDEVICEHEIGHTPOINTS=%d" % PAGE_HEIGHT, "-dFIXEDMEDIA",
                    "-sOutputFile=" + os.path.join(work, "page-%03d.pbm"), os.path.join(work, "gbk.ps")],
                   check=True, timeout=300)
    rendered = sorted(glob.glob(os.path.join(work, "page-*.pbm")))
    inked = [cell for pbm in rendered for cell in inked_cells(pbm)]
    blank_but_held, inked_not_held, blank = [], [], 0
    for page_number, page in enumerate(pages):
        for i, (code, char) in enumerate(page):
            ink = inked[page_number * PER_LINE * LINES_PER_PAGE + i]
            blank += not ink
            if not ink and ord(char) in held:
                blank_but_held.append(code.hex())
            elif ink and ord(char) not in held:
                inked_not_held.append(code.hex())
    shutil.rmtree(work)
    print("%d GBK codes on %d pages, %d blank; the faces draw %d of them" %
          (len(codes), len(rendered), blank, sum(ord(c) in held for _, c in codes)))
    print("blank though a face draws them: %d %s" % (len(blank_but_held), " ".join(blank_but_held[:20])))
    print("inked though no face draws them: %d %s" % (len(inked_not_held), " ".join(inked_not_held[:20])))
    ok = len(rendered) == len(pages) and not blank_but_held and not inked_not_held
    print("1 passed, 0 failed" if ok else "0 passed, 1 failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
