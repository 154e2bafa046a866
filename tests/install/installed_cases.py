"""The deliverables the installed-tree test runs with the build hidden, one
case each: the command, as it runs from the system's paths, and the judge
of what it wrote. Inputs are written beforehand into the scratch folder."""
import os
import subprocess

import escp
import pcfcheck

BIG5 = "中文字".encode("big5")
THAI = "ภาษาไทยง่ายนิดเดียว".encode("tis-620")
# CNS plane 1 (中, resident on the site's printer) and plane 3 row 0x21 column 0x21 (downloaded).
EUC_TW = subprocess.run(["iconv", "-f", "UTF-8", "-t", "EUC-TW"], input="中".encode(),
                        capture_output=True, check=True).stdout + b"\x8e\xa3\xa1\xa1"
BIG5_AS_EUC = subprocess.run(["iconv", "-f", "BIG5", "-t", "EUC-TW"], input=BIG5,
                             capture_output=True, check=True).stdout

INPUTS = {
    "gbk": "中文".encode("gbk"),
    "big5": BIG5,
    "page": b"Title line\n\n\n" + BIG5 + b"\n",
    "euc-tw": EUC_TW,
    "pelsan": b"open\ncreate s0\nset s0 sc_henkan_mode 1\nkey s0 F2\ntype s0 ma\nkey s0 1\n",
    "ko": b"open\ntype 0 gksrnr\nput 0 key ^N\n",
    "zh": b"open\ntype 0 hqi\nput 0 key SPC\n",
}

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


def cases(tools, inputs, out, scratch, check):
    """[(name, argv, stdin file or None, extra environment, judge(rc, out, err))]."""
    tool = lambda name: os.path.join(tools, name)  # noqa: E731
    given = lambda name: os.path.join(inputs, name)  # noqa: E731

    def expect(what, test):
        return lambda rc, o, e: check(rc == 0 and test(o, e), what + said(rc, o, e))

    def penvraps(rc, o, e):
        check(rc == 0 and e == b"", "penvraps prints Big5 in zh_TW.BIG5 without a complaint" + said(rc, b"", e))
        ps = os.path.join(scratch, "big5.ps")
        with open(ps, "wb") as f:
            f.write(o)
        if not check(o != b"" and pcfcheck.ghostscript_ok(ps), "Ghostscript renders penvraps' document"):
            return
        cns1 = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns1-24.pcf.gz"))
        _, _, pixel = pcfcheck.render_pbm(ps, os.path.join(scratch, "big5.pbm"))
        top = round((800 - 725) * 2.4)  # line 4, as the filter's own tests place it
        for i in range(0, len(BIG5_AS_EUC), 2):
            glyph = cns1[(BIG5_AS_EUC[i] & 0x7F, BIG5_AS_EUC[i + 1] & 0x7F)]
            bad = pcfcheck.glyph_mismatches(pixel, round((50 + 5 * i) * 2.4), top, glyph)
            check(sum(map(sum, glyph)) > 0 and bad == 0,
                  "Big5 character %d drawn with its CNS glyph (%d pixels differ)" % (i // 2, bad))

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
        ("dump", ["/usr/ccs/bin/dump", "-h", "/usr/lib/bresk.so"], None, {},
         expect("dump lists the section headers", lambda o, e: b".dynsym" in o and b".text" in o)),
        ("penvraps", ["/usr/lib/lp/postscript/penvraps"], "page", {"LC_ALL": "zh_TW.BIG5"}, penvraps),
        ("cns-epson", ["/usr/lib/lp/bin/cns.epson.filter"], "euc-tw", {}, cns_epson),
        ("big5-epson", ["/usr/lib/lp/bin/big5.epson.filter"], "big5", {},
         expect("big5.epson.filter prints Big5 resident", lambda o, e: [
             t[1] for t in escp.decode(o) if t[0] == "code"] == [BIG5[i:i + 2] for i in range(0, len(BIG5), 2)])),
        ("java-natives", ["java", "-XX:-UsePerfData", "-Djava.io.tmpdir=" + scratch,
                          "-Djava.library.path=/usr/dt/lib/fql/i386", "-cp", jars,
                          "NativesCheck", "tables", "/usr/dt/lib/fql/i386/tables"], None, {}, java),
        ("sarvod", ["sh", "-c", SARVOD, "sh", out], None, {},
         expect("sarvod reads /etc/sarvo.conf, starts its server and stops it on SIGTERM",
                lambda o, e: o.decode().splitlines() == [
                    "parent exit 2", "server /usr/local/lib/cs/probe", "server stopped"])),
    ]
