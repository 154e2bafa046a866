#!/usr/bin/python3
"""CID-keyed fonts and CMaps we write, proved in a real PostScript
interpreter. Each CIDFont is combined (composefont) with the CMap file that
would be downloaded, and a line of text in that CMap's code set renders to
the same pixels as Ghostscript's own route from the TrueType file through a
cidfmap entry. Every CMap that CMap::write produces is accepted by
findresource, and every poppler-data CMap with a known encoding is read
with the counts an independent count of its text gives."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

TT2CID = os.environ["KIT_TARGET_tt2cid"]
TABLES = os.path.join(os.environ["KIT_STAGE_DIR"], "usr/dt/lib/fql/i386/tables")
CMAPS = "/usr/share/poppler/cMap"
SKIP = 77
KNOWN = {"RKSJ-H": 2, "RKSJ-V": 2, "78-RKSJ-H": 2, "78-RKSJ-V": 2, "GB-H": 8, "GB-V": 8,
         "GB-EUC-H": 4, "GB-EUC-V": 4, "CNS-EUC-H": 7, "CNS-EUC-V": 7}

failures = []
passed = 0


def check(ok, msg):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(msg)
        print("FAIL:", msg)


def gs(args, ps_path, out_path=None, device="pgmraw"):
    cmd = ["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-r72", "-g400x200",
           "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1", "-sDEVICE=" + (device if out_path else "nullpage")]
    if out_path:
        cmd.append("-sOutputFile=" + out_path)
    proc = subprocess.run(cmd + args + [ps_path], capture_output=True, timeout=300)
    return proc, (open(out_path, "rb").read() if out_path and os.path.exists(out_path) else b"")


def show(font, cmap, hex_text):
    return (f"\n/Test /{cmap} [/{font} /CIDFont findresource] composefont pop\n"
            f"/Test findfont 32 scalefont setfont 20 170 moveto <{hex_text}> show showpage\n")


def find_cmap(name):
    for root, _, files in os.walk(CMAPS):
        if name in files:
            return os.path.join(root, name)
    raise FileNotFoundError(name)


def compare(tmp, label, ttf, cmap_path, cmap_name, csi, text_hex, ref_cmap=None):
    cid = os.path.join(tmp, label + ".cid")
    result = subprocess.run([TT2CID, ttf, cmap_path, cid, TABLES], capture_output=True, text=True)
    check(result.returncode == 0, f"{label}: conversion failed: {result.stderr}")
    if result.returncode != 0:
        return
    program = open(cid, "rb").read()
    font_name = re.search(rb"/CIDFontName /(\S+) def", program).group(1).decode()
    ours_ps = os.path.join(tmp, label + "-ours.ps")
    with open(ours_ps, "wb") as f:
        f.write(program)
        f.write(open(cmap_path, "rb").read())  # the CMap itself, as downloaded
        f.write(show(font_name, cmap_name, text_hex).encode())
    # Ghostscript looks for "cidfmap" in its library path: a directory of
    # our own, given first with -I, holds the reference entry.
    mapdir = os.path.join(tmp, label + "-map")
    os.makedirs(mapdir, exist_ok=True)
    cidfmap = os.path.join(mapdir, "cidfmap")
    with open(cidfmap, "w") as f:
        f.write(f"/RefCID << /FileType /TrueType /Path ({ttf}) /SubfontID 0 /CSI [({csi[0]}) {csi[1]}] >> ;\n")
    ref_ps = os.path.join(tmp, label + "-ref.ps")
    with open(ref_ps, "w") as f:
        f.write(show("RefCID", ref_cmap or cmap_name, text_hex))
    proc, ours = gs([], ours_ps, os.path.join(tmp, label + "-ours.pgm"))
    check(proc.returncode == 0, f"{label}: Ghostscript refused our font: {proc.stdout[-300:]!r}")
    proc, ref = gs(["-I" + mapdir, "--permit-file-read=" + os.path.dirname(ttf) + "/"],
                   ref_ps, os.path.join(tmp, label + "-ref.pgm"))
    check(proc.returncode == 0, f"{label}: reference failed: {proc.stdout[-300:]!r}")
    ink = sum(1 for b in ref[-400 * 200:] if b < 128)
    check(ink > 50, f"{label}: the reference shows no text ({ink} dark pixels)")
    check(ours == ref and ours != b"", f"{label}: our CIDFont renders differently from Ghostscript's own")
    print(f"ok {label}: {len(program)} bytes, {ink} dark pixels")


def check_vertical(tmp):
    """GB-EUC-V holds only its differences from GB-EUC-H (usecmap): a CIDFont
    built from it must still reach the parent's glyphs. Our CIDFont has no
    vertical metrics, so both render horizontally: "中文" through the V
    font and CMap must equal the same text through the H ones."""
    images = []
    for cmap_name in ("GB-EUC-H", "GB-EUC-V"):
        cmap_path = find_cmap(cmap_name)
        cid = os.path.join(tmp, cmap_name + ".cid")
        result = subprocess.run([TT2CID, "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf",
                                 cmap_path, cid, TABLES], capture_output=True, text=True)
        check(result.returncode == 0, f"{cmap_name}: conversion failed: {result.stderr}")
        program = open(cid, "rb").read()
        font_name = re.search(rb"/CIDFontName /(\S+) def", program).group(1).decode()
        ps = os.path.join(tmp, cmap_name + ".ps")
        with open(ps, "wb") as f:
            f.write(program + open(cmap_path, "rb").read())
            f.write(show(font_name, cmap_name, "中文".encode("gb2312").hex()).encode())
        proc, image = gs([], ps, os.path.join(tmp, cmap_name + ".pgm"))
        check(proc.returncode == 0, f"{cmap_name}: Ghostscript refused our font")
        images.append(image)
    ink = sum(1 for b in images[0][-400 * 200:] if b < 128)
    check(ink > 50 and images[0] == images[1], f"the usecmap child renders differently ({ink} dark pixels)")
    print(f"ok GB-EUC-V through its parent: {ink} dark pixels")


def euc_tw(text):
    """The text in EUC-TW, which Python has no codec for."""
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "EUC-TW"], input=text.encode(),
                          capture_output=True, check=True).stdout.hex()


def unicode_cmap(tmp):
    """A small Unicode CMap whose CIDs 32767 and 40000 need a CIDMap of
    two strings."""
    path = os.path.join(tmp, "Unicode-Test-H")
    with open(path, "w") as f:
        f.write("%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n"
                "12 dict begin\nbegincmap\n/CIDSystemInfo 3 dict dup begin\n"
                "  /Registry (Adobe) def\n  /Ordering (GB1) def\n  /Supplement 2 def\nend def\n"
                "/CMapName /Unicode-Test-H def\n/CMapType 1 def\n/WMode 0 def\n"
                "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                "2 begincidchar\n<4E00> 32767\n<4E8C> 40000\nendcidchar\n"
                "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n")
    return path


def independent_counts(path):
    """Entries of the cidrange and cidchar blocks, counted from the text."""
    text = open(path, "rb").read().decode("latin-1")
    text = re.sub(r"%[^\n\r]*", "", text)
    ranges = chars = codes = 0
    for block in re.findall(r"begincidrange(.*?)endcidrange", text, re.S):
        for lo, hi in re.findall(r"<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>\s*\d+", block):
            ranges += 1
            codes += int(hi, 16) - int(lo, 16) + 1
    for block in re.findall(r"begincidchar(.*?)endcidchar", text, re.S):
        chars += len(re.findall(r"<[0-9a-fA-F]+>\s*\d+", block))
    return ranges, chars, codes


def check_cmaps(tmp):
    written = []
    for root, _, files in sorted(os.walk(CMAPS)):
        for name in sorted(files):
            path = os.path.join(root, name)
            counts = subprocess.run([TT2CID, "--counts", path], capture_output=True, text=True)
            if counts.returncode != 0:
                # The bfchar and bfrange maps of poppler-data are not CID maps.
                check("is not implemented" in counts.stderr or "begincmap expected" in counts.stderr,
                      f"{path}: {counts.stderr.strip()}")
                continue
            fields = counts.stdout.split()
            if name in KNOWN:
                check(int(fields[1]) == KNOWN[name], f"{name}: encoding {fields[1]}")
                ranges, chars, codes = independent_counts(path)
                got = (int(fields[5]), int(fields[7]), int(fields[11]))
                check(got == (ranges, chars, codes), f"{name}: counts {got}, independently {(ranges, chars, codes)}")
            out = os.path.join(tmp, "w-" + name)
            result = subprocess.run([TT2CID, "--read", path, out], capture_output=True, text=True)
            check(result.returncode == 0, f"{name}: write failed {result.stderr}")
            written.append((fields[0], out))
    # Ghostscript loads every written CMap and finds it by name.
    job = os.path.join(tmp, "findresource.ps")
    with open(job, "w") as f:
        for name, out in written:
            f.write(f"({out}) run /{name} /CMap findresource pop (found {name}) =\n")
    proc, _ = gs(["--permit-file-read=" + tmp + "/"], job)
    found = proc.stdout.decode("latin-1").count("found ")
    check(proc.returncode == 0 and found == len(written),
          f"findresource accepted {found} of {len(written)} written CMaps: {proc.stdout[-400:]!r}")
    # Our own directory scan accepts what we wrote.
    listing = subprocess.run([TT2CID, "--list", tmp], capture_output=True, text=True).stdout
    check(len([l for l in listing.splitlines() if "/w-" in l]) == len(written),
          "the directory scan does not list every written CMap")
    print(f"ok {len(written)} CMaps written and found")


def main():
    if shutil.which("gs") is None:
        print("SKIPPED: Ghostscript (gs) is not installed; it is in deps/packages.txt")
        return SKIP
    with tempfile.TemporaryDirectory() as tmp:
        # "日本語のテキスト" in Shift-JIS, "中文字体" in EUC-CN, "中文字體" in EUC-TW.
        compare(tmp, "ShiftJIS", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                find_cmap("RKSJ-H"), "RKSJ-H", ("Japan1", 1),
                "日本語のテキスト".encode("shift_jis").hex())
        compare(tmp, "EUC-CN", "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf",
                find_cmap("GB-EUC-H"), "GB-EUC-H", ("GB1", 2), "中文字体".encode("gb2312").hex())
        compare(tmp, "EUC-TW", "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf",
                find_cmap("CNS-EUC-H"), "CNS-EUC-H", ("CNS1", 0), euc_tw("中文字體"))
        check_vertical(tmp)
        compare(tmp, "UnicodeSplit", "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf",
                unicode_cmap(tmp), "Unicode-Test-H", ("GB1", 2), "4E004E8C", ref_cmap="UniGB-UCS2-H")
        cid = open(os.path.join(tmp, "UnicodeSplit.cid"), "rb").read()
        check(b"/CIDCount 40001 def" in cid and b"/CIDMap [ <" in cid, "the CIDMap of CID 40000")
        # Korean fonts whose tables exceed one PostScript string.
        big = subprocess.run([TT2CID, "/usr/share/fonts/truetype/baekmuk/batang.ttf", find_cmap("GB-EUC-H"),
                              os.path.join(tmp, "b.cid"), TABLES], capture_output=True, text=True)
        check(big.returncode == 16, f"baekmuk batang: expected CID error 6, got {big.returncode}")
        check_cmaps(tmp)
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
