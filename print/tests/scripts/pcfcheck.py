"""Independent reading of PCF fonts and rendered pages for the print filter
tests: glyph bitmaps straight from Debian's .pcf.gz files, PBM pages from
Ghostscript, and the comparison of glyph squares pixel for pixel."""
import gzip
import os
import struct
import subprocess

X_MISC = "/usr/share/fonts/X11/misc"


def read_pcf(path):
    """Returns {(row, column): rows of the glyph as lists of 0/1}."""
    if path.endswith(".gz"):
        data = gzip.open(path).read()
    elif path.endswith(".Z"):
        data = subprocess.run(["compress", "-dc", path], capture_output=True, check=True).stdout
    else:
        data = open(path, "rb").read()
    count = struct.unpack("<I", data[4:8])[0]
    toc = {}
    for i in range(count):
        t, f, s, o = struct.unpack("<4I", data[8 + 16 * i:24 + 16 * i])
        toc[t] = (f, o)

    def order(fmt):
        return ">" if fmt & 4 else "<"

    f, o = toc[4]
    fmt = struct.unpack("<I", data[o:o + 4])[0]
    e = order(fmt)
    metrics = []
    if fmt & 0x100:
        n = struct.unpack(e + "H", data[o + 4:o + 6])[0]
        for i in range(n):
            metrics.append([b - 128 for b in data[o + 6 + 5 * i:o + 11 + 5 * i]])
    else:
        n = struct.unpack(e + "I", data[o + 4:o + 8])[0]
        for i in range(n):
            metrics.append(list(struct.unpack(e + "6h", data[o + 8 + 12 * i:o + 20 + 12 * i]))[:5])
    f, o = toc[8]
    fmt = struct.unpack("<I", data[o:o + 4])[0]
    e = order(fmt)
    n = struct.unpack(e + "I", data[o + 4:o + 8])[0]
    offsets = struct.unpack(e + "%dI" % n, data[o + 8:o + 8 + 4 * n])
    block = o + 8 + 4 * n + 16
    pad = 1 << (fmt & 3)
    assert fmt & 8 and fmt & 4 or pad == 1, "fixture fonts are MSB first"
    f, o = toc[32]
    fmt = struct.unpack("<I", data[o:o + 4])[0]
    e = order(fmt)
    fc, lc, fr, lr, _ = struct.unpack(e + "5H", data[o + 4:o + 14])
    cols = lc - fc + 1
    cells = struct.unpack(e + "%dH" % (cols * (lr - fr + 1)), data[o + 14:o + 14 + 2 * cols * (lr - fr + 1)])
    glyphs = {}
    for index, g in enumerate(cells):
        if g == 0xFFFF:
            continue
        lsb, rsb, width, ascent, descent = metrics[g]
        w, h = rsb - lsb, ascent + descent
        stride = ((w + pad * 8 - 1) // (pad * 8)) * pad
        rows = []
        for y in range(h):
            row_bytes = data[block + offsets[g] + y * stride:block + offsets[g] + (y + 1) * stride]
            rows.append([(row_bytes[x // 8] >> (7 - x % 8)) & 1 for x in range(w)])
        glyphs[(fr + index // cols, fc + index % cols)] = rows
    return glyphs


def render_pbm(ps_path, pbm_path, width_pt=615, height_pt=800, resolution=172.8):
    """Renders page 1, by default at 172.8 dpi (a 10-point square is 24 pixels)."""
    subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pbmraw", "-r%g" % resolution,
                    "-dFirstPage=1", "-dLastPage=1",
                    "-dDEVICEWIDTHPOINTS=%d" % width_pt, "-dDEVICEHEIGHTPOINTS=%d" % height_pt,
                    "-dFIXEDMEDIA", "-sOutputFile=" + pbm_path, ps_path], check=True)
    data = open(pbm_path, "rb").read()
    # P4 header: magic, width, height (comments allowed), one white space.
    fields, pos = [], 0
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P4"
    w, h = int(fields[1]), int(fields[2])
    raw = data[pos + 1:]
    stride = (w + 7) // 8
    return w, h, lambda x, y: (raw[y * stride + x // 8] >> (7 - x % 8)) & 1


def glyph_mismatches(pixel, left, top, glyph):
    """Pixels of the 24 x 24 square at (left, top) that differ from glyph."""
    bad = 0
    for y in range(24):
        for x in range(24):
            want = glyph[y][x] if y < len(glyph) and x < len(glyph[y]) else 0
            if pixel(left + x, top + y) != want:
                bad += 1
    return bad


def ghostscript_ok(ps_path):
    r = subprocess.run(["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage", ps_path],
                       capture_output=True)
    return r.returncode == 0 and b"Error" not in r.stdout + r.stderr
