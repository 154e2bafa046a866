#!/usr/bin/env python3
"""Builds the 24-dot GBK bitmap font of the GBK print filter: each TrueType
face is rendered at 24 pixels with otf2bdf (the first face of a
collection), every GBK code (from the generated GBK to Unicode table) takes
the glyph of the first face that draws it, padded to the 24 x 24 cell; the
font is compiled with bdftopcf and compressed with compress(1).

usage: build_gbk_font.py <gbktounicode.txt> <output.pcf.Z> <face>...
"""
import os
import subprocess
import sys
import tempfile

CELL = 24


def read_bdf(text):
    glyphs, props = {}, {}
    lines = iter(text.splitlines())
    for line in lines:
        if line.startswith(("FONT_ASCENT", "FONT_DESCENT")):
            key, value = line.split()
            props[key] = int(value)
        if not line.startswith("STARTCHAR"):
            continue
        code, bbx, rows = None, None, []
        for line in lines:
            if line.startswith("ENCODING"):
                code = int(line.split()[1])
            elif line.startswith("BBX"):
                bbx = list(map(int, line.split()[1:]))
            elif line == "BITMAP":
                for line in lines:
                    if line == "ENDCHAR":
                        break
                    rows.append(int(line, 16) if line else 0)
                break
        if code is not None and code >= 0 and bbx:
            glyphs[code] = (bbx, rows)
    return glyphs, props


def cell_rows(bbx, rows, baseline):
    """The glyph's ink box placed in a 24 x 24 cell, clipped to it."""
    w, h, xoff, yoff = bbx
    nbytes = (w + 7) // 8
    cell = [0] * CELL
    top = baseline - (yoff + h)
    for r, value in enumerate(rows[:h]):
        y = top + r
        if not 0 <= y < CELL:
            continue
        for x in range(w):
            if value >> (nbytes * 8 - 1 - x) & 1:
                cx = xoff + x
                if 0 <= cx < CELL:
                    cell[y] |= 1 << (CELL - 1 - cx)
    return cell


def render(face):
    """The face's glyphs by code point, and its baseline in the cell."""
    bdf = subprocess.run(["otf2bdf", "-p", str(CELL), "-r", "72", face],
                         capture_output=True, check=False).stdout.decode("latin-1")
    glyphs, props = read_bdf(bdf)
    if not glyphs:
        sys.exit("otf2bdf gave no glyphs for " + face)
    ascent, descent = props.get("FONT_ASCENT", 22), props.get("FONT_DESCENT", 2)
    return glyphs, round(CELL * ascent / (ascent + descent))


def main():
    table, output, faces = sys.argv[1], sys.argv[2], sys.argv[3:]
    rendered = [render(face) for face in faces]
    baseline = rendered[0][1]
    out, taken = [], [0] * len(faces)
    for line in open(table):
        gbk, uni = (int(v, 16) for v in line.split())
        # A face that maps the character to an empty glyph does not draw it.
        for i, (glyphs, face_baseline) in enumerate(rendered):
            cell = cell_rows(*glyphs[uni], face_baseline) if uni in glyphs else ()
            if any(cell):
                out.append((gbk, cell))
                taken[i] += 1
                break
    header = [
        "STARTFONT 2.1",
        "FONT -arphic-gbksong-medium-r-normal--24-240-72-72-c-240-gbk-0",
        "SIZE 24 72 72",
        "FONTBOUNDINGBOX 24 24 0 %d" % -(CELL - baseline),
        "STARTPROPERTIES 2",
        "FONT_ASCENT %d" % baseline,
        "FONT_DESCENT %d" % (CELL - baseline),
        "ENDPROPERTIES",
        "CHARS %d" % len(out),
    ]
    body = []
    for gbk, cell in out:
        body += ["STARTCHAR g%04X" % gbk, "ENCODING %d" % gbk, "SWIDTH 1000 0", "DWIDTH 24 0",
                 "BBX 24 24 0 %d" % -(CELL - baseline), "BITMAP"]
        body += ["%06X" % row for row in cell]
        body.append("ENDCHAR")
    with tempfile.TemporaryDirectory() as tmp:
        bdf_path = os.path.join(tmp, "gbk.bdf")
        pcf_path = os.path.join(tmp, "gbk.pcf")
        open(bdf_path, "w").write("\n".join(header + body + ["ENDFONT", ""]))
        subprocess.run(["bdftopcf", "-o", pcf_path, bdf_path], check=True)
        os.makedirs(os.path.dirname(output), exist_ok=True)
        with open(output + ".tmp", "wb") as f:
            subprocess.run(["compress", "-c", pcf_path], stdout=f, check=True)
        os.replace(output + ".tmp", output)
    print("%d GBK glyphs: %s" % (len(out), ", ".join(
        "%d from %s" % (n, os.path.basename(face)) for n, face in zip(taken, faces))))


if __name__ == "__main__":
    main()
