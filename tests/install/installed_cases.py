"""The deliverables the installed-tree test runs with the build hidden, one
case each: the command, as it runs from the system's paths, and the judge
of what it wrote. Inputs are written beforehand into the scratch folder,
and the files of the platform's other packages (a conversion server, the
browser) into the tree laid over the system's."""
import os
import re
import subprocess
import tempfile

import escp
import pcfcheck

BIG5 = "中文字".encode("big5")
THAI = "ภาษาไทยง่ายนิดเดียว".encode("tis-620")
# CNS plane 1 (中, resident on the site's printer) and plane 3 row 0x21 column 0x21 (downloaded).
EUC_TW = subprocess.run(["iconv", "-f", "UTF-8", "-t", "EUC-TW"], input="中".encode(),
                        capture_output=True, check=True).stdout + b"\x8e\xa3\xa1\xa1"
BIG5_AS_EUC = subprocess.run(["iconv", "-f", "BIG5", "-t", "EUC-TW"], input=BIG5,
                             capture_output=True, check=True).stdout

GBK = "你好世界".encode("gbk")
GBK_BITMAP_FONT = "usr/ventwin/lib/locale/zh.GBK/X11/fonts/75dpi/gbksong24.pcf.Z"
# Names of the two schemes the built-in demangler reads, on two functions.
MANGLED_C = """void a(void) __asm__("__0fElist7Ui_Fclearv");
void a(void) {}
void b(void) __asm__("bar__3FooFv");
void b(void) {}
"""


def mangled_object():
    with tempfile.TemporaryDirectory(prefix="installed-mangled-") as d:
        obj = os.path.join(d, "mangled.o")
        subprocess.run(["gcc", "-c", "-x", "c", "-", "-o", obj], input=MANGLED_C.encode(), check=True)
        return open(obj, "rb").read()


INPUTS = {
    "gbk": "中文".encode("gbk"),
    "big5": BIG5,
    "page": b"Title line\n\n\n" + BIG5 + b"\n",
    "euc-tw": EUC_TW,
    "pelsan": b"open\ncreate s0\nset s0 sc_henkan_mode 1\nkey s0 F2\ntype s0 ma\nkey s0 1\n",
    "ko": b"open\ntype 0 gksrnr\nput 0 key ^N\n",
    "zh": b"open\ntype 0 hqi\nput 0 key SPC\n",
    "gbk-page": b"Title line\n\n\n" + GBK + b"\n",
    "mangled.o": mangled_object(),
}

# The browser as its package installs it beside the launcher: a stand-in
# that records its working directory, arguments and environment.
BROWSER = """#!/bin/sh
{ pwd; for a in "$@"; do printf '%s\\n' "$a"; done; } > "$BROVEL_RECORD.args"
env > "$BROVEL_RECORD.env"
"""
BOOKMARKS = b"<html>bookmarks of the installed browser</html>\n"

# Files of the platform's other packages, laid over the system's paths:
# (data, mode). The per-locale files a conversion server ships for the
# client (its XDR plug-in is copied from the builds), and the browser's
# package.
PLATFORM_FILES = {
    "usr/lib/mrv/C/cstab": (b"PLUG 1\ndefault PLUG\n", 0o644),
    "usr/lib/mrv/C/PLUG/csdef": (b"RPC localhost 160002 21\n", 0o644),
    "usr/lib/mrv/C/PLUG/config": (b'mode = "roman"\n', 0o644),
    "opt/brovel/.brovel.bin": (BROWSER.encode(), 0o755),
    "opt/brovel/lib/locale/C/app-defaults/brovel.cfg": (b"", 0o644),
    "opt/brovel/lib/locale/C/brovel/bookmark.htm": (BOOKMARKS, 0o644),
    # The package whose viewer brovel enters into the user's mailcap.
    "var/sadm/pkg/VRNLgltvr/pkginfo": (b"PKG=VRNLgltvr\n", 0o644),
}

# The test conversion server registers with the namespace's own rpcbind;
# once it is ready, the front end talks to it through the installed client.
CS_CLIENT = """
"$1/cs_testserver" -v 21 -l "$2/cs-server.log" -n PLUG &
i=0; until grep -q '^ready' "$2/cs-server.log" 2>/dev/null || [ $i -ge 200 ]; do sleep 0.05; i=$((i+1)); done
exec "$1/install_morvane_probe" /usr/lib/libtivra.so /usr/lib/libmorvane.so
"""

# Opens bresk as the text-boundary layer would and asks for the first word's end.
BRESK = """import ctypes, sys
b = ctypes.CDLL('/usr/lib/bresk.so')
b.__m_scanfor_open.restype = ctypes.c_void_p
b.__m_strscanfor.restype = ctypes.c_long
b.__m_strscanfor.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_size_t,
                             ctypes.c_int, ctypes.c_uint32, ctypes.c_int]
h = b.__m_scanfor_open(b'\\0\\0\\0\\0')
if h in (None, 2**64 - 1): sys.exit('no dictionary')
t = bytes.fromhex(sys.argv[1])
print(b.__m_strscanfor(h, t, len(t), 0, 0, 0x2000, 0))
"""

# sarvod detaches; the site's server (which writes its pid, its parent's and
# its path into $1/server) reports in, and SIGTERM to the daemon stops both.
SARVOD = """
/usr/sbin/sarvod; echo "parent exit $?"
i=0; while [ ! -s "$1/server" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
read server daemon path < "$1/server" || exit 1
echo "server $path"
kill -TERM "$daemon"
i=0; while kill -0 "$server" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
kill -0 "$server" 2>/dev/null && echo "server still running" || echo "server stopped"
"""


def said(rc, out, err):
    return " (exit %s, %r, %r)" % (rc, out[-300:], err[-300:])


def before_site(check):
    """Cases run before the site has written its files."""
    return [
        ("epson-unconfigured", ["/usr/lib/lp/bin/cns.epson.filter"], None, {},
         lambda rc, o, e: check(rc == 1 and e == b"Can not open file: /usr/lib/lp/files/cns.epson.conf\n",
                                "cns.epson.filter without the site's configuration says so" + said(rc, o, e))),
    ]


def hexes(data):
    return " ".join("%02X" % b for b in data).encode()


def cases(tools, inputs, out, scratch, root, check):
    """[(name, argv, stdin file or None, extra environment, judge(rc, out, err))]."""
    tool = lambda name: os.path.join(tools, name)  # noqa: E731
    given = lambda name: os.path.join(inputs, name)  # noqa: E731

    def expect(what, test):
        return lambda rc, o, e: check(rc == 0 and test(o, e), what + said(rc, o, e))

    def rendered(name, o):
        """The document in a file of its own, when Ghostscript renders it."""
        ps = os.path.join(scratch, name + ".ps")
        with open(ps, "wb") as f:
            f.write(o)
        return ps if check(o != b"" and pcfcheck.ghostscript_ok(ps), "Ghostscript renders %s's document" % name) \
            else None

    def line_four(name, o, text, glyph_of):
        """Line 4 of the page shows each two-byte character of text with the
        glyph of its font, pixel for pixel."""
        ps = rendered(name, o)
        if ps is None:
            return
        _, _, pixel = pcfcheck.render_pbm(ps, os.path.join(scratch, name + ".pbm"))
        top = round((800 - 725) * 2.4)  # as the filters' own tests place it
        for i in range(0, len(text), 2):
            glyph = glyph_of(text[i:i + 2])
            bad = pcfcheck.glyph_mismatches(pixel, round((50 + 5 * i) * 2.4), top, glyph)
            check(sum(map(sum, glyph)) > 0 and bad == 0,
                  "%s: character %d drawn with its font's glyph (%d pixels differ)" % (name, i // 2, bad))

    def penvraps(rc, o, e):
        check(rc == 0 and e == b"", "penvraps prints Big5 in zh_TW.BIG5 without a complaint" + said(rc, b"", e))
        cns1 = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns1-24.pcf.gz"))
        line_four("penvraps", o, BIG5_AS_EUC, lambda pair: cns1[(pair[0] & 0x7F, pair[1] & 0x7F)])

    def tolgrin_bitmap(rc, o, e):
        check(rc == 0 and e == b"" and o.startswith(b"%!PS-Adobe-3.0"),
              "penvraps hands a GBK job to tolgrin, which prints it in bitmaps" + said(rc, b"", e))
        font = pcfcheck.read_pcf(os.path.join(root, GBK_BITMAP_FONT))
        line_four("tolgrin", o, GBK, lambda pair: font[(pair[0], pair[1])])

    def tolgrin_outline(rc, o, e):
        # Each glyph: "x y H <path> K", the path in the glyph's own units;
        # the fourth line of the page stands at y 691.
        line = re.findall(rb"\d+ 691 H (.*?) K", o, re.S)
        check(rc == 0 and e == b"" and len(line) == len(GBK) // 2 == len(set(line)),
              "tolgrin draws the GBK line in outlines of the installed TrueType face, one of its own for "
              "each character (%d, %d distinct)" % (len(line), len(set(line))) + said(rc, b"", e))
        rendered("tolgrin-outline", o)

    def xlc(module, loader, x_locale, c_locale, text, compound, what):
        """A converter module reached as Xlib's loader reaches it, with
        Debian's X locale data: text to compound text and back."""
        return (module, [tool("install_xlc_probe"), "/usr/ventwin/lib/X11/locale/common/%s.so" % module,
                         loader, x_locale, c_locale, text.hex()], None, {"LOCPATH": tool("locales")},
                expect("Xlib converts %s through %s and back" % (what, module), lambda o, e: o == (
                    b"compoundText 0 %s\nmultiByte 0 %s\n" % (hexes(compound), hexes(text)))))

    def cs_client(rc, o, e):
        check(rc == 0 and o.decode().splitlines() == [
            "open kind=0x101 status=0 id=1 name=PLUG", "own status=0 answer=42", "keys status=0 interm=abc",
            "close 0"], "libmorvane over libtivra opens the server of the locale's table, passes a control "
              "of its own through the server's plug-in, sends keys and closes" + said(rc, o, e))
        log = open(os.path.join(out, "cs-server.log")).read() if os.path.exists(
            os.path.join(out, "cs-server.log")) else ""
        check(" own=41" in log and "setting=mode kind=2 value=roman" in log,
              "the server got the plug-in's body and the server's settings file: %r" % log[-400:])

    def brovel(rc, o, e):
        check(rc == 0 and e == b"", "brovel starts the browser" + said(rc, o, e))
        record = os.path.join(out, "brovel")
        lines = open(record + ".args").read().split("\n") if os.path.exists(record + ".args") else [""]
        env = dict(l.split("=", 1) for l in open(record + ".env").read().splitlines() if "=" in l) \
            if os.path.exists(record + ".env") else {}
        check(lines[0] == "/opt/brovel" and "*appDir: /opt/brovel/lib/locale/C/brovel" in lines
              and env.get("MOZILLA_HOME") == "/opt/brovel",
              "the browser runs in /opt/brovel with its paths there: %r, MOZILLA_HOME=%r" % (
                  lines, env.get("MOZILLA_HOME")))
        home = os.path.join(scratch, "brovel-home")
        files = [os.path.join(home, f) for f in (".brovel/bookmarks.html", ".mailcap")]
        bookmarks, mailcap = (open(f, "rb").read() if os.path.exists(f) else b"" for f in files)
        check(bookmarks == BOOKMARKS and b";/opt/VRNLgltv/bin/glimtv %s" in mailcap,
              "the user gets the browser's bookmarks and, with the viewer's package in /var/sadm/pkg, "
              "its mailcap lines")

    def cns_epson(rc, o, e):
        tokens = escp.decode(o)
        kinds = [t[0] for t in tokens]
        check(rc == 0 and e == b"" and "code" in kinds and "define" in kinds,
              "cns.epson.filter prints plane 1 resident and downloads plane 3" + said(rc, o, e))
        for define in [t for t in tokens if t[0] == "define"][:1]:
            glyph = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns3-24.pcf.gz"))[(0x21, 0x21)]
            pixels = escp.pattern_pixels(define[2])
            bad = sum(pixels[y][x] != glyph[y][x] for y in range(24) for x in range(24))
            check(sum(map(sum, glyph)) > 0 and bad == 0,
                  "the downloaded plane-3 character is its font's glyph (%d pixels differ)" % bad)

    def java(rc, o, e):
        lines = o.decode(errors="replace").splitlines()
        check(rc == 0 and "default=/usr/dt/lib/fql/i386/tables" in lines,
              "XlatManager.GetPlatformDefaultPath answers the system's table path" + said(rc, o, e))
        check(any(l.startswith("tables=") and "(Unicode \\(UCS-2\\))" in l for l in lines),
              "the natives read the installed tables")

    jars = ":".join(tool(j) for j in ("fontdownload.jar", "nativescheck.jar"))
    zvm_jars = ":".join(tool(j) for j in ("zentrivm.jar", "zvmmodel.jar", "zvmcheck.jar"))
    gbk_locale = {"LC_ALL": "zh_CN.GBK", "LOCPATH": tool("locales")}
    os.makedirs(os.path.join(scratch, "brovel-home"))
    return [
        ("iconv-module", [tool("icvconv"), "-f", "zh_CN.gbk", "-t", "zh_TW-big5", given("gbk")], None, {},
         expect("the GBK to Big5 module converts through the loader",
                lambda o, e: o == "中文".encode("big5"))),
        ("glibc-aliases", ["iconv", "-f", "zh_TW-big5", "-t", "zh_TW-euc"], "big5", {},
         expect("glibc's iconv knows zh_TW-big5 and zh_TW-euc", lambda o, e: o == BIG5_AS_EUC)),
        ("locale-object", [tool("install_locale_probe"), "/usr/lib/locale/zh_TW.UTF-8/zh_TW.UTF-8.so.2", "中"],
         None, {}, expect("the zh_TW.UTF-8 locale object loads with its methods library",
                          lambda o, e: o == b"codeset UTF-8\nmbtowc 3 U+4E2D width 2\n")),
        ("bresk", ["python3", "-c", BRESK, THAI.hex()], None, {},
         expect("bresk maps its dictionary and finds the first Thai word's end",
                lambda o, e: o.strip().isdigit() and 0 < int(o) < len(THAI))),
        ("x-engine", [tool("imvsrv"), "/usr/ventwin/lib/locale/zh.GBK/xim/pelsan.so", given("pelsan")], None,
         {"LC_ALL": "zh_CN.GBK", "LOCPATH": tool("locales")},
         expect("the pinyin engine loads its table and commits 吗 for ma",
                lambda o, e: 'commit s0 "吗"'.encode() in o)),
        ("korean-method", [tool("mrvhost"), "/usr/lib/mrv/ko.UTF-8", given("ko")], None, {},
         expect("the Korean method opens and offers 寒國 for 한국",
                lambda o, e: b"  -> 0 status=7\n" in o and '"寒國"'.encode() in o)),
        ("chinese-method", [tool("mrvhost"), "/usr/lib/mrv/zh_TW", "--encoding", "EUC-TW", given("zh")], None,
         {"LC_ALL": "zh_TW"},
         expect("the Chinese method commits 我 for hqi, with no user-defined candidates",
                lambda o, e: 'A COMMIT "我"'.encode() in o and b"SELECT n=" not in o)),
        xlc("tamvik", "_XtamvikLoader", "zh_CN.gbk", "zh_CN.GBK", b"a\xd6\xd0\x81\x40",
            b"\x1b(Ba\x1b$(AVP\x1b%/2\x81\x40", "GBK to its compound text, GB2312 apart,"),
        xlc("tamlor", "_XlcHkbig5Loader", "zh_HK.big5hkscs", "zh_HK.BIG5-HKSCS", b"A\xa4\x40",
            b"\x1b(BA\x1b%/2??VARNEL-BIG5-1\xa4\x40", "Big5 to its compound text"),
        ("cs-client", [tool("in_rpc_namespace.sh"), "sh", "-c", CS_CLIENT, "sh", tools, out], None,
         {"LC_ALL": "C"}, cs_client),
        ("dump", ["/usr/ccs/bin/dump", "-h", "/usr/lib/bresk.so"], None, {},
         expect("dump lists the section headers", lambda o, e: b".dynsym" in o and b".text" in o)),
        ("dump-demangled", ["/usr/ccs/bin/dump", "-C", "-p", given("mangled.o")], None, {},
         expect("dump -C shows the names of both schemes demangled",
                lambda o, e: b"\tlist<unsigned int>::clear(void)\t[__0fElist7Ui_Fclearv]\n" in o
                and b"\tFoo::bar(void)\t[bar__3FooFv]\n" in o)),
        ("penvraps", ["/usr/lib/lp/postscript/penvraps"], "page", {"LC_ALL": "zh_TW.BIG5"}, penvraps),
        ("tolgrin-bitmap", ["/usr/lib/lp/postscript/penvraps", "-B"], "gbk-page", gbk_locale, tolgrin_bitmap),
        ("tolgrin-outline", ["/usr/lib/lp/postscript/penvraps", given("gbk-page")], None, gbk_locale,
         tolgrin_outline),
        ("cns-epson", ["/usr/lib/lp/bin/cns.epson.filter"], "euc-tw", {}, cns_epson),
        ("big5-epson", ["/usr/lib/lp/bin/big5.epson.filter"], "big5", {},
         expect("big5.epson.filter prints Big5 resident", lambda o, e: [
             t[1] for t in escp.decode(o) if t[0] == "code"] == [BIG5[i:i + 2] for i in range(0, len(BIG5), 2)])),
        ("java-natives", ["java", "-XX:-UsePerfData", "-Djava.io.tmpdir=" + scratch,
                          "-Djava.library.path=/usr/dt/lib/fql/i386", "-cp", jars,
                          "NativesCheck", "tables", "/usr/dt/lib/fql/i386/tables"], None, {}, java),
        # The model machine stands for the virtual machine's own functions.
        ("zvm", ["java", "-Xcheck:jni", "-XX:-CreateCoredumpOnCrash", "-XX:-UsePerfData",
                 "-Djava.io.tmpdir=" + scratch, "-Djava.library.path=/usr/lib:" + tool("lib"), "-cp", zvm_jars,
                 "ZvmCheck", "areas"], None, {"LD_PRELOAD": tool("lib/libzvmmodel.so")},
         expect("a JVM loads libzvm from /usr/lib and its management classes work",
                lambda o, e: o.strip() == b"ok areas" and b"WARNING" not in o + e)),
        ("brovel", ["/opt/brovel/brovel", "-no-session-management"], None,
         {"DISPLAY": "host:0", "HOME": os.path.join(scratch, "brovel-home"), "LC_ALL": "C",
          "BROVEL_RECORD": os.path.join(out, "brovel")}, brovel),
        ("sarvod", ["sh", "-c", SARVOD, "sh", out], None, {},
         expect("sarvod reads /etc/sarvo.conf, starts its server and stops it on SIGTERM",
                lambda o, e: o.decode().splitlines() == [
                    "parent exit 2", "server /usr/local/lib/cs/probe", "server stopped"])),
    ]
