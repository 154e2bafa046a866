#!/usr/bin/env python3
"""The encoders and file readers against independent tools: t1ascii for the
PFB filter, Python's base64 and Ghostscript's /ASCII85Decode for the base-85
encoder, file(1) for the type guess, the AFM files for the Type 1 header
reader, and a plain parse of every poppler-data CMap for the header scanner."""
import base64
import glob
import os
import random
import re
import subprocess
import tempfile
import unittest

PSCTL = os.environ["KIT_TARGET_psctl"]
URW = "/usr/share/fonts/type1/urw-base35"


def psctl(*args, data=None):
    run = subprocess.run([PSCTL, *args], input=data, capture_output=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError("psctl %s: %s" % (" ".join(args), run.stderr.decode()))
    return run.stdout


def pfb_from_pfa(pfa):
    start = pfa.index(b"eexec") + 5
    while pfa[start:start + 1] in (b"\r", b"\n"):
        start += 1
    zeros = re.search(rb"0{64}", pfa[start:]).start() + start
    seg = lambda kind, data: bytes([0x80, kind]) + len(data).to_bytes(4, "little") + data
    return seg(1, pfa[:start]) + seg(2, pfa[start:zeros]) + seg(1, pfa[zeros:]) + bytes([0x80, 3])


def squeeze(data):
    return re.sub(rb"\s+", b"", data).lower()


class Peers(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def test_pfb_text_equals_t1ascii(self):
        fonts = sorted(glob.glob(os.path.join(URW, "*.t1")))
        self.assertGreaterEqual(len(fonts), 35)
        for font in fonts:
            with self.subTest(font=os.path.basename(font)):
                pfb = os.path.join(self.tmp.name, "font.pfb")
                open(pfb, "wb").write(pfb_from_pfa(open(font, "rb").read()))
                ours = psctl("pfb", data=open(pfb, "rb").read())
                theirs = subprocess.run(["t1ascii", pfb], capture_output=True, check=True).stdout
                self.assertEqual(squeeze(ours), squeeze(theirs))
                hex_lines = [l for l in ours.split(b"\n") if re.fullmatch(rb"[0-9A-F]+", l)]
                self.assertTrue(hex_lines and max(map(len, hex_lines)) == 64)

    def test_ascii85_against_python_and_ghostscript(self):
        rng = random.Random(85)
        samples = [b"", b"\0\0\0\0", b"\0\0\0", b"Man is distinguished",
                   bytes(rng.randrange(256) for _ in range(5000)),
                   b"\0" * 4000 + b"x"]
        for data in samples:
            with self.subTest(length=len(data)):
                ours = psctl("a85", data=data)
                self.assertTrue(ours.endswith(b"~>\n"))
                body = ours[:-3]
                self.assertTrue(all(len(l) <= 64 for l in body.split(b"\n")))
                self.assertEqual(body.replace(b"\n", b""), base64.a85encode(data))
                encoded = os.path.join(self.tmp.name, "data.a85")
                open(encoded, "wb").write(ours)
                program = ("/in (%s) (r) file /ASCII85Decode filter def "
                           "/out (%%stdout) (w) file def "
                           "{in 4096 string readstring exch out exch writestring not {exit} if} loop "
                           "out flushfile" % encoded)
                decoded = subprocess.run(
                    ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage",
                     "--permit-file-read=%s/*" % self.tmp.name, "-c", program],
                    capture_output=True, check=True).stdout
                self.assertEqual(decoded, data)

    def test_type_guess_against_file(self):
        cases = {
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf": ("TrueType", 0),
            os.path.join(URW, "NimbusSans-Regular.t1"): ("Type 1", None),
        }
        for path, (word, expect) in cases.items():
            if not os.path.exists(path):
                continue
            described = subprocess.run(["file", "-b", path], capture_output=True, text=True).stdout
            self.assertIn(word, described)
            if expect is not None:
                self.assertEqual(int(psctl("type", path)), expect)
        # A .t1 file has no known extension: neither Type 42 nor a resource.
        self.assertEqual(int(psctl("type", os.path.join(URW, "NimbusSans-Regular.t1"))), -1)
        pfa = os.path.join(self.tmp.name, "font.pfa")
        pfb = os.path.join(self.tmp.name, "font.pfb")
        data = open(os.path.join(URW, "NimbusSans-Regular.t1"), "rb").read()
        open(pfa, "wb").write(data.replace(b"%!PS-Adobe-3.0", b"%!PS-AdobeFont-1.0", 1)
                              if not data.startswith(b"%!PS-AdobeFont") else data)
        open(pfb, "wb").write(pfb_from_pfa(data))
        self.assertEqual(int(psctl("type", pfa)), 1)
        self.assertEqual(int(psctl("type", pfb)), 2)
        self.assertIn("PostScript Type 1 font program", subprocess.run(
            ["file", "-b", pfb], capture_output=True, text=True).stdout)

    def test_type1_header_against_afm(self):
        for afm in sorted(glob.glob(os.path.join(URW, "*.afm"))):
            font = afm[:-4] + ".t1"
            with self.subTest(font=os.path.basename(font)):
                fields = dict(re.findall(r"^(FontName|FullName|FamilyName) (.*)$",
                                         open(afm, encoding="latin-1").read(), re.M))
                info = dict(line.split("=", 1) for line in
                            psctl("t1info", font).decode("latin-1").splitlines())
                for key in ("FontName", "FullName", "FamilyName"):
                    self.assertEqual(info[key], fields[key].strip())
                self.assertEqual(info["FontType"], "1")

    def test_cmap_headers_of_poppler_data(self):
        cmaps = sorted(glob.glob("/usr/share/poppler/cMap/*/*"))
        self.assertGreaterEqual(len(cmaps), 200)
        for path in cmaps:
            text = open(path, encoding="latin-1").read()
            name = re.search(r"^\s*/CMapName\s*/(\S+)", text, re.M)
            registry = re.search(r"^\s*/Registry\s*\((.*?)\)", text, re.M)
            if not (name and registry):
                continue
            with self.subTest(cmap=os.path.basename(path)):
                found, got_name, got_registry = psctl("cmapinfo", path).decode().split()[:3]
                self.assertEqual((found, got_name, got_registry), ("1", name.group(1), registry.group(1)))


if __name__ == "__main__":
    unittest.main(verbosity=2)
