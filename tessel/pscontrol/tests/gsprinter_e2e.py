#!/usr/bin/env python3
"""End to end against a real PostScript interpreter: Ghostscript behind the
test printer listener on a free loopback address, port 9100. Each operation runs through the
psctl driver; the sandbox's files and new connections show the effect."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ["KIT_BINARY_DIR"]
SOURCE = os.environ["KIT_SOURCE_DIR"]
PSCTL = os.environ["KIT_TARGET_psctl"]
ADDRESS = None  # the address the printer listener found free
WORK = tempfile.mkdtemp(prefix="gs-e2e-", dir=os.path.join(BUILD, "tessel", "pscontrol", "tests"))
SANDBOX = os.path.join(WORK, "sandbox")
URW = "/usr/share/fonts/type1/urw-base35"


def psctl(*args, check=True):
    run = subprocess.run([PSCTL, *args], capture_output=True, timeout=120)
    if check and run.returncode != 0:
        raise AssertionError("psctl %s failed: %s" % (" ".join(args), run.stderr.decode()))
    return run.stdout.decode("latin-1")


def renamed_pfa(source, name, target):
    """A URW font (PFA text) under a name of its own, so that what the
    printer finds is what we sent, not its built-in font."""
    text = open(source, "rb").read()
    text = re.sub(rb"/FontName\s*/[^\s]+", b"/FontName /" + name.encode(), text, count=1)
    with open(target, "wb") as f:
        f.write(text)
    return target


def pfb_from_pfa(pfa_path, pfb_path):
    """A PFB made of a PFA: the clear text, the eexec part (binary, as the
    URW fonts carry it, or hexadecimal) and the zeros with cleartomark."""
    pfa = open(pfa_path, "rb").read()
    start = pfa.index(b"eexec") + 5
    while pfa[start:start + 1] in (b"\r", b"\n"):
        start += 1
    zeros = re.search(rb"0{64}", pfa[start:]).start() + start
    body = pfa[start:zeros]
    if re.fullmatch(rb"[0-9A-Fa-f\s]*", body):
        body = bytes.fromhex(re.sub(rb"\s+", b"", body).decode())
    seg = lambda kind, data: bytes([0x80, kind]) + len(data).to_bytes(4, "little") + data
    with open(pfb_path, "wb") as f:
        f.write(seg(1, pfa[:start]) + seg(2, body) + seg(1, pfa[zeros:]) + bytes([0x80, 3]))
    return pfb_path


def newest_job():
    jobs = sorted(os.listdir(os.path.join(SANDBOX, "jobs")))
    return os.path.join(SANDBOX, "jobs", jobs[-1])


class GhostscriptPrinter(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.listener = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE, "tools", "gsprinter", "gsprinter.py"),
             "--sandbox", SANDBOX],
            stdout=subprocess.PIPE)
        line = cls.listener.stdout.readline().decode().split()
        if len(line) != 2 or line[0] != "ready":
            cls.listener.kill()
            raise RuntimeError("printer listener did not start")
        global ADDRESS
        ADDRESS = line[1]

    @classmethod
    def tearDownClass(cls):
        cls.listener.terminate()
        cls.listener.wait(timeout=10)
        cls.listener.stdout.close()
        shutil.rmtree(WORK, ignore_errors=True)

    def ask(self, program):
        return psctl("ask", ADDRESS, program).replace("<-eof->", "")

    def test_properties_query(self):
        pfa = renamed_pfa(os.path.join(URW, "URWGothic-Book.t1"), "KitProps-Gothic",
                          os.path.join(WORK, "props.pfa"))
        psctl("ramt1", ADDRESS, pfa)
        answer = psctl("props", ADDRESS)
        self.assertTrue(answer.rstrip("\n").endswith("###"))
        values = re.findall(r"^\((.*)\)$", answer, re.M)
        self.assertGreaterEqual(len(values), 12)
        self.assertEqual(values[2], "3")        # language level
        self.assertEqual(values[3], "true")     # Type 42
        self.assertEqual(values[4], "true")     # CID fonts
        self.assertEqual(values[7:10], ["0", "0", "0"])  # no disks
        self.assertRegex(answer, r"\[\(KitProps-Gothic\)\(1\)\((9|10)\)\]")
        self.assertEqual(answer.count("[\n"), 3)  # fonts and font files, CIDFonts, CMaps

    def test_type1_to_memory_outlives_the_connection(self):
        pfa = renamed_pfa(os.path.join(URW, "NimbusSans-Regular.t1"), "KitRam-Sans",
                          os.path.join(WORK, "ram.pfa"))
        psctl("ramt1", ADDRESS, pfa)
        self.assertEqual(self.ask("/KitRam-Sans findfont /FontName get =="), "/KitRam-Sans\n")
        pfb = os.path.join(WORK, "ram.pfb")
        pfb_from_pfa(renamed_pfa(os.path.join(URW, "NimbusRoman-Bold.t1"), "KitRam-Bold", pfa), pfb)
        psctl("ramt1", ADDRESS, pfb)
        self.assertEqual(self.ask("/KitRam-Bold findfont /FontType get =="), "1\n")
        psctl("undef", ADDRESS, "KitRam-Bold")
        self.assertEqual(self.ask("FontDirectory /KitRam-Bold known =="), "false\n")

    def test_type1_to_disk(self):
        pfa = renamed_pfa(os.path.join(URW, "C059-Roman.t1"), "KitDisk-Roman",
                          os.path.join(WORK, "disk.pfa"))
        pfb = pfb_from_pfa(pfa, os.path.join(WORK, "disk.pfb"))
        psctl("diskt1", ADDRESS, pfb)
        stored = open(os.path.join(SANDBOX, "fonts", "KitDisk-Roman"), "rb").read()
        reference = subprocess.run(["t1ascii", pfb], capture_output=True, check=True).stdout
        squeeze = lambda b: re.sub(rb"\s+", b"", b).lower()
        self.assertEqual(squeeze(stored), squeeze(reference))
        self.assertEqual(self.ask("(fonts/KitDisk-Roman) run /KitDisk-Roman findfont /FontName get =="),
                         "/KitDisk-Roman\n")
        psctl("delete", ADDRESS, "fonts/KitDisk-Roman")
        self.assertFalse(os.path.exists(os.path.join(SANDBOX, "fonts", "KitDisk-Roman")))

    def test_cmap_and_cid_font_resources(self):
        source = "/usr/share/poppler/cMap/Adobe-Japan1/90ms-RKSJ-H"
        cmap = os.path.join(WORK, "Kit-RKSJ-H")
        text = open(source, "rb").read().replace(b"/CMapName /90ms-RKSJ-H", b"/CMapName /Kit-RKSJ-H")
        open(cmap, "wb").write(text)
        psctl("cmap", ADDRESS, cmap)
        self.assertEqual(open(os.path.join(SANDBOX, "Resource", "CMap", "Kit-RKSJ-H"), "rb").read(), text)
        self.assertEqual(self.ask("/Kit-RKSJ-H /CMap findresource /CMapName get =="), "/Kit-RKSJ-H\n")

        bullet = sorted(__import__("glob").glob("/usr/share/ghostscript/*/Resource/CIDFont/ArtifexBullet"))[-1]
        cid = os.path.join(WORK, "KitBullet")
        data = open(bullet, "rb").read().replace(b"ArtifexBullet", b"KitBullet")
        open(cid, "wb").write(data)
        out = psctl("cid", ADDRESS, cid)
        self.assertIn("Sending: '%s' as 'Resource/CIDFont/KitBullet'." % cid, out)
        self.assertEqual(open(os.path.join(SANDBOX, "Resource", "CIDFont", "KitBullet"), "rb").read(), data)
        self.assertEqual(self.ask("/KitBullet /CIDFont findresource /CIDFontName get =="), "/KitBullet\n")
        psctl("undefres", ADDRESS, "KitBullet", "CIDFont")

    def test_sample_page(self):
        psctl("sample", ADDRESS, "Courier", "1")
        page = open(os.path.join(newest_job(), "page-001.txt"), encoding="utf-8", errors="replace").read()
        self.assertIn("Courier", page)
        self.assertIn("Created with Quorvin Font Downloader 2.0.363", page)
        for label in ("20", "41", "7E", "FF"):
            self.assertRegex(page, r"\b%s\b" % label)
        psctl("sample", ADDRESS, "Courier", "0")
        page = open(os.path.join(newest_job(), "page-001.txt"), encoding="utf-8", errors="replace").read()
        self.assertRegex(page, r"\b65\b")
        self.assertRegex(page, r"\b255\b")

    def test_font_list(self):
        psctl("list", ADDRESS, "Kit (test)")
        job = newest_job()
        pages = sorted(p for p in os.listdir(job) if p.startswith("page-"))
        self.assertGreaterEqual(len(pages), 1)
        first = open(os.path.join(job, pages[0]), encoding="utf-8", errors="replace").read()
        self.assertIn("Font Samples for", first)
        self.assertIn("Kit (test)", first)
        self.assertIn("(page 1)", first)
        lines = [l for l in first.splitlines() if l.strip()]
        if len(pages) > 1:
            self.assertEqual(len(lines), 38)  # the header and 37 fonts

    def test_refused_password_is_an_error_on_the_printer(self):
        answer = self.ask("true (wrong) startjob not {/startjob errordict /invalidaccess get exec} if "
                          "(passed) print")
        self.assertNotIn("passed", answer)
        self.assertIn("/invalidaccess in /startjob", answer)  # the job's handler ran


if __name__ == "__main__":
    unittest.main(verbosity=2)
