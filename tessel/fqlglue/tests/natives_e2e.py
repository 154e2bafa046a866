#!/usr/bin/env python3
"""The natives of libtessel through a real JVM (java -Xcheck:jni, any JNI
warning fails the test): downloads and queries against the Ghostscript test
printer as it emulates a printer with disks ("%*%" patterns, the connection
closed after an error), as plain Ghostscript on a network port, as a
printer that ends its jobs with Ctrl-D and as Ghostscript's job server; the
command-line front end against it; and the failure paths against a
scripted printer on loopback."""
import glob
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scripted_printer import ScriptedPrinter, claim_address  # noqa: E402

BUILD = os.environ["KIT_BINARY_DIR"]
SOURCE = os.environ["KIT_SOURCE_DIR"]
JAVA = os.environ.get("KIT_JAVA", "java")
LIBDIR = os.path.join(BUILD, "tessel")
JARS = ":".join(os.path.join(BUILD, "java", "tessel", j) for j in ("fontdownload.jar", "nativescheck.jar"))
TABLES = os.path.join(os.environ["KIT_STAGE_DIR"], "usr/dt/lib/fql/i386/tables")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
URW = "/usr/share/fonts/type1/urw-base35"
CMAPS = "/usr/share/poppler/cMap"
SCRATCH = tempfile.mkdtemp(prefix="natives-", dir=os.path.join(BUILD, "tessel", "fqlglue", "tests"))
TMPDIR = os.path.join(SCRATCH, "tmp")  # TMP of the JVM: conversions leave nothing here
os.makedirs(TMPDIR)


def check(*args, password="0", timeout=300):
    run = subprocess.run([JAVA, "-Xcheck:jni", "-XX:-UsePerfData", "-Djava.library.path=" + LIBDIR,
                          "-Dtables=" + TABLES, "-Dpassword=" + password, "-cp", JARS,
                          "NativesCheck", *args],
                         capture_output=True, text=True, timeout=timeout,
                         env=dict(os.environ, TMP=TMPDIR))
    if "WARNING" in run.stderr or run.returncode != 0:
        raise AssertionError("NativesCheck %s: rc %d\n%s" % (args[0], run.returncode, run.stderr))
    out = {}
    for line in run.stdout.splitlines():
        key, _, value = line.partition("=")
        out.setdefault(key, []).append(value)
    return out


def front_end(*args, timeout=120):
    """FontDownload on the JVM: its exit status and what it printed."""
    run = subprocess.run([JAVA, "-Xcheck:jni", "-Djava.library.path=" + LIBDIR, "-cp", JARS,
                          "FontDownload", "--tables", TABLES, *args],
                         capture_output=True, text=True, timeout=timeout,
                         env=dict(os.environ, TMP=TMPDIR))
    return run.returncode, run.stdout, run.stderr


def broken_pfa(name):
    """A Type 1 font file whose program fails on the printer."""
    target = os.path.join(SCRATCH, name + ".pfa")
    with open(target, "w") as f:
        f.write("%!PS-AdobeFont-1.0: " + name + " 001\n/FontName /" + name + " def\n"
                "kit-undefined-operator\n" + "% padding\n" * 200)
    return target


def job(address, program):
    """One job on the printer; its whole answer."""
    with socket.create_connection((address, 9100), timeout=60) as s:
        s.sendall(b"%!\n" + program + b"\n")
        s.shutdown(socket.SHUT_WR)
        answer = b""
        while True:
            data = s.recv(65536)
            if not data:
                return answer.decode("latin-1")
            answer += data.replace(b"\x04", b"")


def renamed_pfa(source, name):
    target = os.path.join(SCRATCH, name + ".pfa")
    text = open(source, "rb").read()
    open(target, "wb").write(re.sub(rb"/FontName\s*/\S+", b"/FontName /" + name.encode(), text, count=1))
    return target


class WithPrinter(unittest.TestCase):
    """A Ghostscript test printer of the kind KIND for the whole class."""
    KIND = []

    @classmethod
    def setUpClass(cls):
        name = "-".join(k.strip("-") for k in cls.KIND) or "gs"
        cls.listener = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE, "tools", "gsprinter", "gsprinter.py"),
             "--sandbox", os.path.join(SCRATCH, name)] + cls.KIND, stdout=subprocess.PIPE)
        ready = cls.listener.stdout.readline().decode().split()
        assert ready and ready[0] == "ready", "printer listener did not start"
        cls.address = ready[1]
        cls.sandbox = os.path.join(SCRATCH, name)

    @classmethod
    def tearDownClass(cls):
        cls.listener.terminate()
        cls.listener.wait(timeout=10)
        cls.listener.stdout.close()

class OnGhostscript(WithPrinter):
    def tearDown(self):
        self.assertEqual(os.listdir(TMPDIR), [], "a temporary file was left behind")

    def test_type42_download(self):
        out = check("download", self.address, "0", "", DEJAVU + ",0,dest=1")
        self.assertEqual(out["result"], ["+"])
        self.assertEqual(out["dialog"], ["Contacting the printer...",
                                          "Converting DejaVuSans.ttf to Type 42 and downloading it."])
        self.assertEqual(out["progress"], ["0"])
        self.assertIn("42", job(self.address, b"/DejaVuSans findfont /FontType get =="))

    def test_items_go_on_after_a_failed_conversion(self):
        pfa = renamed_pfa(os.path.join(URW, "NimbusSans-Bold.t1"), "KitNatives-Bold")
        out = check("download", self.address, "0", "",
                    os.path.join(SCRATCH, "missing.ttf") + ",0", pfa + ",1")
        self.assertEqual(out["result"], ["+"])
        self.assertEqual(out["dialog"], [
            "Contacting the printer...",
            "Converting missing.ttf to Type 42 (item 1 of 2) and downloading it.",
            "The font cannot be read (error 1).", "<keepOpen>",
            "Downloading the Type 1 font KitNatives-Bold.pfa (item 2 of 2) and downloading it."])
        self.assertIn("/KitNatives-Bold", job(self.address, b"/KitNatives-Bold findfont /FontName get =="))

    def test_cid_font_download(self):
        ipag = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
        out = check("download", self.address, "0", "",
                    ipag + ",0,conv=2,cmap=" + CMAPS + "/Adobe-Japan1/RKSJ-H")
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["0"]))
        self.assertEqual(out["dialog"][1:], [
            "Converting ipag.ttf to a CID-keyed font and downloading it.",
            "Using the CMap " + CMAPS + "/Adobe-Japan1/RKSJ-H"])
        answer = job(self.address, b"/IPAGothic /CIDFont findresource /CIDFontName get == "
                                   b"/RKSJ-H /CMap findresource /CMapName get ==")
        self.assertEqual(answer.split(), ["/IPAGothic", "/RKSJ-H"])

    def test_cid_conversion_errors(self):
        ipag = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
        broken = os.path.join(SCRATCH, "Broken-H")
        open(broken, "w").write("%!PS-Adobe-3.0 Resource-CMap\n/CMapName /RKSJ-H def\n"
                                "1 begincodespacerange\n<00> <80> <FF>\nendcodespacerange\n")
        unknown = CMAPS + "/Adobe-Japan1/90ms-RKSJ-H"  # a name without a translation table
        out = check("download", self.address, "0", "",
                    ipag + ",0,conv=2,cmap=" + broken, ipag + ",0,conv=2,cmap=" + unknown)
        self.assertEqual(out["result"], ["+"])
        errors = [l for l in out["dialog"] if l.startswith(("CMap error", "The CID"))]
        self.assertRegex(errors[0], r"^CMap error: .+ in %s, line \d+\.$" % re.escape(broken))
        self.assertEqual(errors[1], "The CID conversion failed "
                                    "(error 3: no translation table for the CMap's code set).")
        self.assertEqual(out["keepOpen"], ["2"])

    def test_parent_cmap_from_the_search_path(self):
        # RKSJ-V holds only its differences from RKSJ-H (usecmap); alone in
        # a directory, the parent comes from the download's CMap search path.
        ipag = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
        alone = os.path.join(SCRATCH, "vertical")
        os.makedirs(alone, exist_ok=True)
        shutil.copy(CMAPS + "/Adobe-Japan1/RKSJ-V", alone)
        out = check("download", self.address, "0", "",
                    ipag + ",0,conv=2,cmap=" + os.path.join(alone, "RKSJ-V"))
        self.assertEqual(out["dialog"][3], "CMap error: used CMap not found: RKSJ-H in %s, line 0."
                         % os.path.join(alone, "RKSJ-V"))
        out = check("download", self.address, "0", CMAPS + "/Adobe-Japan1",
                    ipag + ",0,conv=2,cmap=" + os.path.join(alone, "RKSJ-V"))
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["0"]))
        self.assertEqual(len(out["dialog"]), 3)
        answer = job(self.address, b"/IPAGothic /CIDFont findresource /CIDFontName get ==")
        self.assertEqual(answer.split(), ["/IPAGothic"])

    def test_refused_password(self):
        # Each item's startjob is refused: the printer's error handler ends
        # the answer, the item gets the printer's text, the loop goes on.
        pfa = renamed_pfa(os.path.join(URW, "NimbusSans-Italic.t1"), "KitRefused-Italic")
        out = check("download", self.address, "0", "", pfa + ",1", DEJAVU + ",0,psname=KitRefused-Sans",
                    password="(wrong)")
        self.assertEqual(out["result"], ["+"])
        self.assertEqual(out["keepOpen"], ["2"])
        dialog = out["dialog"]
        self.assertEqual(len(dialog), 7, dialog)
        self.assertEqual(dialog[:2], ["Contacting the printer...",
                                      "Downloading the Type 1 font KitRefused-Italic.pfa (item 1 of 2) "
                                      "and downloading it."])
        self.assertEqual(dialog[4], "Converting DejaVuSans.ttf to Type 42 (item 2 of 2) and downloading it.")
        for text in (dialog[2], dialog[5]):
            self.assertRegex(text, r"^Error: /invalidaccess in /startjob\|", dialog)
            self.assertTrue(text.endswith("<-eof->"), text)
        self.assertEqual((dialog[3], dialog[6]), ("<keepOpen>", "<keepOpen>"))
        answer = job(self.address, b"FontDirectory /KitRefused-Italic known == "
                                   b"FontDirectory /KitRefused-Sans known ==")
        self.assertEqual(answer.split(), ["false", "false"])
        # The removal's startjob is refused too: its answer ends at once,
        # without the properties, and so the native fails with 7, showing
        # the printer's reason.
        out = check("removefonts", self.address, "9:Courier", password="(wrong)", timeout=40)
        self.assertEqual(out["result"], ["-7"])
        self.assertEqual(out["dialog"][:3], ["Contacting the printer...", "Removing font from memory: Courier",
                                             "Reading the printer's fonts..."])
        self.assertRegex(out["dialog"][3], r"^Error: /invalidaccess in /startjob\|")
        self.assertEqual(len(out["dialog"]), 4)

    def test_disk_font_only_when_its_job_ran_to_its_end(self):
        pfa = renamed_pfa(os.path.join(URW, "NimbusRoman-Italic.t1"), "KitDisk-Italic")
        stored = os.path.join(self.sandbox, "fonts", "KitDisk-Italic")
        out = check("download", self.address, "1", "", pfa + ",1,dest=2", password="(wrong)")
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["1"]))
        self.assertRegex(out["dialog"][2], r"^Error: /invalidaccess in /startjob\|")
        self.assertFalse(os.path.exists(stored))
        out = check("download", self.address, "1", "", pfa + ",1,dest=2")
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["0"]))
        self.assertEqual(len(out["dialog"]), 2)
        self.assertTrue(os.path.exists(stored))

    def test_natives_called_from_the_dialog(self):
        pfa = renamed_pfa(os.path.join(URW, "NimbusSans-BoldItalic.t1"), "KitCalling-BoldItalic")
        out = check("calling", self.address, CMAPS + "/Adobe-Japan1/RKSJ-H", pfa + ",1", DEJAVU + ",0",
                    timeout=60)
        self.assertEqual(out["result"], ["+"])
        self.assertEqual(len(out["dialog"]), 6)
        self.assertEqual(out["dialog"][1::2], ["<isCMap true, tables true>"] * 3)

    def test_disk_destination_without_disks(self):
        pfa = renamed_pfa(os.path.join(URW, "NimbusMonoPS-Regular.t1"), "KitNatives-Mono")
        out = check("download", self.address, "0", "", pfa + ",1,dest=2")
        self.assertEqual(out["result"], ["+"])
        self.assertEqual(out["dialog"][-2:], ["The printer has no disk; the font was not sent.", "<keepOpen>"])

    def test_query_and_lists(self):
        out = check("query", self.address)
        self.assertTrue(out["result"][0].startswith("+("))
        self.assertTrue(out["result"][-1].endswith("###"))
        self.assertEqual(out["status"], ["Contacting the printer...",
                                         "Reading the printer's properties...", " "])
        out = check("removefonts", self.address)
        self.assertTrue(out["result"][0].startswith("+"))
        self.assertEqual(out["dialog"], ["Contacting the printer...", "Reading the printer's fonts..."])
        self.assertEqual(check("fontlist", self.address)["result"], ["+"])


class OnNoPrinter(unittest.TestCase):
    """The natives that do not talk to a printer."""

    def test_cmap_manager(self):
        japan = CMAPS + "/Adobe-Japan1"
        out = check("cmaps", japan)
        self.assertEqual(out["count"], out["files"])
        self.assertEqual(int(out["count"][0]), len(os.listdir(japan)))
        self.assertEqual(out["env"], [""])
        text = os.path.join(SCRATCH, "notes.txt")
        open(text, "w").write("no CMap\n")
        out = check("iscmap", japan + "/RKSJ-H", japan + "/RKSJ-H", text, "")
        self.assertEqual(out["iscmap"], ["true RKSJ-H", "true RKSJ-H", "false ", "false "])

    def test_local_natives(self):
        self.assertEqual(check("filetype", DEJAVU)["type"], ["0"])
        self.assertEqual(check("filetype", os.path.join(SCRATCH, "missing"))["type"], ["-1"])
        self.assertEqual(check("version"), {"build": ["2.0.363"], "date": ["Jan 23, 2001"]})
        tables = check("tables", TABLES)
        self.assertEqual(tables["before"], ["[|]|"])
        self.assertIn("(Unicode \\(UCS-2\\))", tables["tables"][0])
        info = check("ttinfo", DEJAVU)
        self.assertEqual((info["code"], info["out"][0], info["out"][-1]), (["0"], "DejaVuSans", "TrueType"))
        self.assertEqual(check("ttinfo", os.path.join(SCRATCH, "missing"))["code"], ["1"])
        self.assertEqual(check("parse", "t1short", os.path.join(URW, "C059-Roman.t1"))["code"], ["1"])
        t1 = check("parse", "t1", os.path.join(URW, "C059-Roman.t1"))
        self.assertEqual(t1["out"][:4], ["C059-Roman", "C059 Roman", "C059", "1"])
        fifo = os.path.join(SCRATCH, "fifo.t1")
        if not os.path.exists(fifo):
            os.mkfifo(fifo)
        for special in (fifo, "/dev/zero"):  # as a missing file, at once
            self.assertEqual(check("parse", "t1", special, timeout=20)["code"], ["1"], special)
        cmap = check("parse", "cmap", "/usr/share/poppler/cMap/Adobe-Japan1/90ms-RKSJ-H")
        self.assertEqual(cmap["out"][:2], ["90ms-RKSJ-H", "90ms-RKSJ-H Adobe Japan1 2"])
        bad = os.path.join(SCRATCH, "bad-cid")
        open(bad, "w").write("/CIDFontName /X def /Registry /Adobe def\n")
        self.assertEqual(check("parse", "cid", bad)["code"], ["2"])
        null = check("nullprinter")
        self.assertEqual((null["result"], null["download"]), (["-2"], ["-2"]))

    def test_exports(self):
        names = subprocess.run(["nm", "-D", "--defined-only", os.path.join(LIBDIR, "libtessel.so")],
                               capture_output=True, text=True, check=True).stdout
        natives = re.findall(r" T (Java_\w+)", names)
        self.assertNotIn("JNI_OnLoad", names)
        self.assertEqual(len(natives), 25)
        self.assertTrue(all(n.startswith(("Java_PrinterProperties_", "Java_XlatManager_",
                                          "Java_CMapManager_", "Java_PSFileParser_",
                                          "Java_TrueTypeConvNative_", "Java_fqlVersion_"))
                            for n in natives))


class OnPlainGhostscript(WithPrinter):
    """Plain gs on a port: startjob is false, so no permanent download can
    be made there; each item, small or large, fails with the printer's text,
    and the next one is still tried."""
    KIND = ["--plain"]

    def test_each_item_fails_with_the_printer_text(self):
        ipag = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"  # far more than the socket buffers hold
        pfa = renamed_pfa(os.path.join(URW, "NimbusSans-Regular.t1"), "KitPlain-Sans")
        out = check("download", self.address, "0", "", DEJAVU + ",0", ipag + ",0", pfa + ",1")
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["3"]))
        failures = [line for line in out["dialog"] if line.startswith("Error")]
        self.assertEqual(len(failures), 3, out["dialog"])
        for text in failures:
            self.assertRegex(text, r"^Error: /invalidaccess in /startjob\|")
        self.assertIn("(item 3 of 3)", out["dialog"][-3])

    def test_removals_show_the_printer_reason(self):
        for command, args in (("removefonts", ["9:Courier", "9:Helvetica"]), ("removecmaps", ["Kit-H"]),
                              ("removecids", ["KitCID"])):
            out = check(command, self.address, *args, timeout=40)
            self.assertEqual(out["result"], ["-7"], command)
            self.assertRegex(out["dialog"][-1], r"^Error: /invalidaccess in /startjob\|", command)
        result = check("formatdisk", self.address, timeout=40)["result"][0]
        self.assertRegex(result, r"^-7\|Error: /invalidaccess in /startjob\|")

    def test_query(self):
        out = check("query", self.address)
        self.assertTrue(out["result"][0].startswith("+("))
        self.assertTrue(out["result"][-1].endswith("###"))


class EndsJobsItsOwnWay:
    """A printer whose jobs end at their end (Ctrl-D, Ghostscript's job
    server), not at our error handler: an item's PostScript error comes back
    with the printer's text at once, and the next item is sent."""

    def test_an_item_error_and_the_next_item(self):
        broken = broken_pfa("KitBroken")
        started = time.monotonic()
        out = check("download", self.address, "0", "", broken + ",1", DEJAVU + ",0,psname=KitAfter-Sans",
                    timeout=50)
        self.assertLess(time.monotonic() - started, 30)
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["1"]))
        self.assertEqual(out["dialog"][1], "Downloading the Type 1 font KitBroken.pfa (item 1 of 2) "
                                           "and downloading it.")
        self.assertRegex(out["dialog"][2], r"^Error: /undefined in kit-undefined-operator\|")
        self.assertEqual(out["dialog"][3:], ["<keepOpen>", "Converting DejaVuSans.ttf to Type 42 "
                                                           "(item 2 of 2) and downloading it."])


class OnCtrlDPrinter(WithPrinter, EndsJobsItsOwnWay):
    KIND = ["--ctrl-d"]

    def test_refused_password_and_a_permanent_download(self):
        out = check("download", self.address, "0", "", DEJAVU + ",0,psname=KitCtrlD-Sans",
                    password="(wrong)", timeout=50)
        self.assertEqual(out["keepOpen"], ["1"])
        self.assertRegex(out["dialog"][2], r"^Error: /invalidaccess in /startjob\|")
        out = check("download", self.address, "0", "", DEJAVU + ",0,psname=KitCtrlD-Sans", timeout=50)
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["0"]))
        self.assertIn("42", job(self.address, b"/KitCtrlD-Sans findfont /FontType get =="))


class OnGhostscriptJobServer(WithPrinter, EndsJobsItsOwnWay):
    KIND = ["--gs-jobserver"]


class FrontEnd(WithPrinter):
    """FontDownload's exit status and its operands, against the printer."""

    def test_a_failed_item_fails_the_run_and_prints_no_sample(self):
        code, out, _ = front_end("--password", "(wrong)", "--sample", "DejaVuSans", self.address, DEJAVU)
        self.assertEqual(code, 1, out)
        self.assertIn("Sample page: not printed, the download failed", out)
        self.assertEqual(glob.glob(os.path.join(self.sandbox, "jobs", "*", "page-*")), [])

    def test_cid_with_a_cmap_name_from_the_cmap_path(self):
        ipag = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
        code, out, err = front_end("--cid", "RKSJ-H", "--cmap-path", CMAPS + "/Adobe-Japan1",
                                   self.address, ipag)
        self.assertEqual(code, 0, out + err)
        self.assertEqual(out.splitlines()[-1], "Download: +")
        answer = job(self.address, b"/IPAGothic /CIDFont findresource /CIDFontName get ==")
        self.assertEqual(answer.split(), ["/IPAGothic"])


class OnScriptedPrinter(unittest.TestCase):
    def test_a_waiting_download_holds_up_no_other_native(self):
        printer = ScriptedPrinter(silent=True)
        try:
            pfa = renamed_pfa(os.path.join(URW, "P052-Roman.t1"), "KitBusy-Roman")
            out = check("busy", printer.address, CMAPS + "/Adobe-Japan1/RKSJ-H", pfa + ",1", timeout=40)
        finally:
            printer.stop()
        self.assertEqual((out["iscmap"], out["cmaps"], out["tables"]), (["true"], ["true"], ["true"]))
        self.assertEqual(out["downloading"], ["true"])

    def test_an_endless_answer_ends_with_error_7(self):
        printer = ScriptedPrinter(endless=True)
        try:
            self.assertEqual(check("query", printer.address, timeout=100)["result"], ["-7"])
        finally:
            printer.stop()

    def test_a_printer_that_hangs_up_without_a_word(self):
        printer = ScriptedPrinter(hang_up=True)
        try:
            pfa = renamed_pfa(os.path.join(URW, "P052-Italic.t1"), "KitHangUp-Italic")
            out = check("download", printer.address, "0", "", pfa + ",1", pfa + ",1")
        finally:
            printer.stop()
        self.assertEqual((out["result"], out["keepOpen"]), (["+"], ["2"]))
        self.assertEqual(out["dialog"].count("The printer closed the connection without an answer."), 2)

    def test_printer_gone_during_the_third_item(self):
        printer = ScriptedPrinter(close_after_startjobs=3)
        try:
            fonts = [renamed_pfa(os.path.join(URW, f), "KitGone-%d" % i) + ",1"
                     for i, f in enumerate(["C059-Bold.t1", "C059-Italic.t1", "C059-Roman.t1",
                                            "C059-BdIta.t1"])]
            # Item 3 is larger than the socket buffers hold, so the printer
            # goes away while it is still being written.
            big = os.path.join(SCRATCH, "big.pfa")
            with open(big, "w") as f:
                f.write("%!PS-AdobeFont-1.0: KitBig\n")
                f.write(("% padding " + "x" * 100 + "\n") * 200000)
            fonts[2] = big + ",1"
            out = check("download", printer.address, "0", "", *fonts)
            # Item 3 fails as the printer closes; item 4 cannot connect.
            self.assertEqual(out["result"], ["-3"])
            self.assertEqual(out["dialog"][-2:], ["The printer closed the connection without an answer.",
                                                  "<keepOpen>"])
            self.assertNotIn("(item 4 of 4)", " ".join(out["dialog"]))
        finally:
            printer.stop()

    def test_refused_connections(self):
        sock, address = claim_address()  # bound, not listening: refused
        try:
            self.assertEqual(check("query", address)["result"], ["-3"])
        finally:
            sock.close()

    def test_where_of_removed_fonts(self):
        printer = ScriptedPrinter()
        try:
            out = check("removefonts", printer.address, "3:Disk3", "8:AnyDisk", "10:Nowhere", "9:InMemory")
            self.assertTrue(out["result"][0].startswith("+"))
            out2 = check("removecmaps", printer.address, "Kit-H")
        finally:
            printer.stop()
        sent = printer.sent().decode("latin-1")
        self.assertIn("{(%disk3%fonts/Disk3) deletefile} stopped pop\n", sent)
        self.assertIn("{(%disk%fonts/AnyDisk) deletefile} stopped pop\n", sent)
        self.assertIn("/InMemory undefinefont\n", sent)
        self.assertNotIn("Nowhere", sent)
        self.assertEqual(out["dialog"], ["Contacting the printer...", "Removing font from disk: Disk3",
                                         "Removing font from disk: AnyDisk",
                                         "Removing font from memory: InMemory",
                                         "Reading the printer's fonts..."])
        self.assertIn("{(Resource/CMap/Kit-H) deletefile} stopped pop\n", sent)
        self.assertIn("/Kit-H /CMap undefineresource\n", sent)
        self.assertEqual(out2["dialog"][1], "Removing CMap: Kit-H")


if __name__ == "__main__":
    try:
        unittest.main(verbosity=2)
    finally:
        shutil.rmtree(SCRATCH, ignore_errors=True)
