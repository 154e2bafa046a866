"""The installed kit at work, with the build out of sight: the install build
goes into a scratch root; in a private mount namespace that shows the root
at the system's paths and hides the source and build trees, the README's
"What a site writes" blocks run as they stand, and then a deliverable of
each subsystem runs from the system's paths. The platform's stand-ins (the iconv,
locale and engine frameworks, libhrv) come from the install build, copied
into the scratch directory beforehand, as the platform a deliverable
finds in place. Nothing is written outside the scratch directory.

Usage: installed_run.py INSTALL_BUILD"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing of ours left in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ["KIT_SOURCE_DIR"]
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "print/tests/scripts"))
from installroot import Report, install  # noqa: E402
import escp  # noqa: E402
import pcfcheck  # noqa: E402

INSTALL_BUILD = os.path.realpath(sys.argv[1])
TEST_BUILD = os.path.realpath(os.environ["KIT_BINARY_DIR"])
report = Report()
check = report.check


def site_blocks(readme):
    """The shell blocks of the README's section on what a site writes."""
    text = open(readme, encoding="utf-8").read()
    section = text.split("### What a site writes", 1)[1]
    section = re.split(r"\n#{2,3} ", section, 1)[0]
    return re.findall(r"```sh\n(.*?)```", section, re.S)


def copy_platform(scratch):
    """The stand-ins of the platform, out of the install build."""
    tools = os.path.join(scratch, "platform")
    lib = os.path.join(tools, "lib")
    plugin_dir = os.path.join(tools, "root/usr/ventwin/lib/locale/zh.GBK/xim")
    for d in (lib, plugin_dir):
        os.makedirs(d)
    for rel in ("platform/iconv/icvconv", "platform/mrv/mrvhost", "platform/xim/imvsrv"):
        shutil.copy(os.path.join(INSTALL_BUILD, rel), tools)
    for rel in ("platform/xim/mrv/libmrv.so", "platform/hrv/libhrv.so"):
        shutil.copy(os.path.join(INSTALL_BUILD, rel), lib)
    shutil.copy(os.environ["KIT_TARGET_kit_locale_layer"], lib)
    shutil.copy(os.environ["KIT_TARGET_install_locale_probe"], tools)
    shutil.copy(os.path.join(INSTALL_BUILD, "platform/xim/properties_ok/properties.so"), plugin_dir)
    shutil.copytree(os.path.join(INSTALL_BUILD, "xim-locale"), os.path.join(tools, "locales"))
    for jar in ("fontdownload.jar", "nativescheck.jar"):
        shutil.copy(os.path.join(INSTALL_BUILD, "java/tessel", jar), tools)
    return tools


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


scratch = os.path.realpath(tempfile.mkdtemp(prefix="installed-run-"))
started = {}  # pid: what its command line holds, for the clean-up
try:
    root, inputs, out = (os.path.join(scratch, d) for d in ("root", "in", "out"))
    os.makedirs(inputs)
    os.makedirs(out)
    trees = {os.path.realpath(t) for t in (SOURCE, INSTALL_BUILD, TEST_BUILD)}
    hidden = sorted(t for t in trees if not any(t.startswith(u + "/") for u in trees))
    assert not any(scratch.startswith(t + "/") for t in hidden), "scratch inside a hidden tree"

    r = install(INSTALL_BUILD, root)
    check(r.returncode == 0, "the install build installs" + ("" if r.returncode == 0 else ": " + r.stderr))
    blocks = site_blocks(os.path.join(SOURCE, "README.md"))
    check(len(blocks) == 3, "the README shows what a site writes in 3 blocks (has %d)" % len(blocks))
    # With DESTDIR, the blocks write into that root.
    site = os.path.join(scratch, "site")
    os.makedirs(os.path.join(site, "usr/lib/locale"))
    for i, block in enumerate(blocks):
        r = subprocess.run(["sh", "-e", "-c", block], env=dict(os.environ, DESTDIR=site),
                           capture_output=True, text=True)
        check(r.returncode == 0, "README block %d runs with DESTDIR%s" % (
            i + 1, "" if r.returncode == 0 else ": " + r.stderr))
    written = [sorted(os.listdir(os.path.join(site, d))) for d in ("usr/lib/locale", "usr/lib/lp/files", "etc")]
    check(written == [["ko", "zh", "zh_TW", "zh_TW.big5"], ["big5.epson.conf", "cns.epson.conf"], ["sarvo.conf"]],
          "with DESTDIR the blocks write the locales, the Epson files and sarvo.conf there: %s" % written)
    tools = copy_platform(scratch)

    # A conversion server of the site's, in the directory /etc/sarvo.conf names:
    # it says who it is and who started it.
    server = os.path.join(root, "usr/local/lib/cs/probe")
    write(server, ('#!/bin/sh\necho "$$ $PPID $0" > %s/server.tmp && mv %s/server.tmp %s/server\n'
                   'exec sleep 60\n' % (out, out, out)).encode())
    os.chmod(server, 0o755)

    big5 = "中文字".encode("big5")
    write(os.path.join(inputs, "gbk"), "中文".encode("gbk"))
    write(os.path.join(inputs, "big5"), big5)
    write(os.path.join(inputs, "page"), b"Title line\n\n\n" + big5 + b"\n")
    tw1 = subprocess.run(["iconv", "-f", "UTF-8", "-t", "EUC-TW"], input="中".encode(),
                         capture_output=True, check=True).stdout
    tw3 = b"\x8e\xa3\xa1\xa1"  # CNS plane 3, row 0x21 column 0x21
    write(os.path.join(inputs, "euc-tw"), tw1 + tw3)
    write(os.path.join(inputs, "pelsan"), b"open\ncreate s0\nset s0 sc_henkan_mode 1\nkey s0 F2\n"
          b"type s0 ma\nkey s0 1\n")
    write(os.path.join(inputs, "ko"), b"open\ntype 0 gksrnr\nput 0 key ^N\n")
    write(os.path.join(inputs, "zh"), b"open\ntype 0 hqi\nput 0 key SPC\n")
    thai = "ภาษาไทยง่ายนิดเดียว".encode("tis-620")

    base_env = {"PATH": "/usr/bin:/bin:/usr/sbin:/sbin", "HOME": os.path.join(scratch, "home"),
                "LD_LIBRARY_PATH": os.path.join(tools, "lib"), "LC_ALL": "C.UTF-8"}
    os.makedirs(base_env["HOME"])
    runs = []

    def run(name, argv, stdin=None, **env):
        runs.append({"name": name, "argv": argv, "stdin": stdin and os.path.join(inputs, stdin),
                     "env": dict(base_env, **env)})

    for i, block in enumerate(blocks):
        run("site-%d" % (i + 1), ["sh", "-e", "-c", block])

    run("iconv-module", [os.path.join(tools, "icvconv"), "-f", "zh_CN.gbk", "-t", "zh_TW-big5",
                         os.path.join(inputs, "gbk")])
    run("glibc-aliases", ["iconv", "-f", "zh_TW-big5", "-t", "zh_TW-euc"], "big5")
    run("locale-object", [os.path.join(tools, os.path.basename(os.environ["KIT_TARGET_install_locale_probe"])),
                          "/usr/lib/locale/zh_TW.UTF-8/zh_TW.UTF-8.so.2", "中"])
    run("bresk", ["python3", "-c", "import ctypes, sys\n"
                  "b = ctypes.CDLL('/usr/lib/bresk.so')\n"
                  "b.__m_scanfor_open.restype = ctypes.c_void_p\n"
                  "b.__m_strscanfor.restype = ctypes.c_long\n"
                  "b.__m_strscanfor.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,"
                  " ctypes.c_size_t, ctypes.c_int, ctypes.c_uint32, ctypes.c_int]\n"
                  "h = b.__m_scanfor_open(b'\\0\\0\\0\\0')\n"
                  "if h in (None, 2**64 - 1): sys.exit('no dictionary')\n"
                  "t = bytes.fromhex(sys.argv[1])\n"
                  "print(b.__m_strscanfor(h, t, len(t), 0, 0, 0x2000, 0))\n", thai.hex()])
    run("x-engine", [os.path.join(tools, "imvsrv"), "/usr/ventwin/lib/locale/zh.GBK/xim/pelsan.so",
                     os.path.join(inputs, "pelsan")], LC_ALL="zh_CN.GBK",
        LOCPATH=os.path.join(tools, "locales"))
    run("korean-method", [os.path.join(tools, "mrvhost"), "/usr/lib/mrv/ko.UTF-8",
                          os.path.join(inputs, "ko")])
    run("chinese-method", [os.path.join(tools, "mrvhost"), "/usr/lib/mrv/zh_TW", "--encoding", "EUC-TW",
                           os.path.join(inputs, "zh")], LC_ALL="zh_TW")
    run("dump", ["/usr/ccs/bin/dump", "-h", "/usr/lib/bresk.so"])
    run("penvraps", ["/usr/lib/lp/postscript/penvraps"], "page", LC_ALL="zh_TW.BIG5")
    run("cns-epson", ["/usr/lib/lp/bin/cns.epson.filter"], "euc-tw")
    run("big5-epson", ["/usr/lib/lp/bin/big5.epson.filter"], "big5")
    run("java-natives", ["java", "-XX:-UsePerfData", "-Djava.io.tmpdir=" + scratch,
                         "-Djava.library.path=/usr/dt/lib/fql/i386",
                         "-cp", ":".join(os.path.join(tools, j) for j in ("fontdownload.jar", "nativescheck.jar")),
                         "NativesCheck", "tables", "/usr/dt/lib/fql/i386/tables"])
    # sarvod detaches; its server reports in, and SIGTERM stops both.
    run("sarvod", ["sh", "-c", """
        /usr/sbin/sarvod; echo "parent exit $?"
        i=0; while [ ! -s "$1/server" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
        read server daemon path < "$1/server" || exit 1
        echo "server $path"
        kill -TERM "$daemon"
        i=0; while kill -0 "$server" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
        kill -0 "$server" 2>/dev/null && echo "server still running" || echo "server stopped"
        """, "sh", out])

    overlays = [[d, [p for p in (os.path.join(root, d[1:]), os.path.join(tools, "root", d[1:]))
                     if os.path.isdir(p)] + [d]] for d in ("/usr", "/opt", "/etc")]
    upper = os.path.join(scratch, "upper")
    os.makedirs(upper)
    plan = {"overlays": overlays, "upper": upper, "hide": hidden, "out": out, "runs": runs}
    write(os.path.join(scratch, "plan.json"), json.dumps(plan).encode())
    r = subprocess.run(["unshare", "--mount", "--propagation", "private", "--", sys.executable,
                        os.path.join(HERE, "hidden_run.py"), os.path.join(scratch, "plan.json")],
                       capture_output=True, text=True, timeout=500)
    check(r.returncode == 0, "the private namespace shows the root and hides %s%s" % (
        ", ".join(hidden), "" if r.returncode == 0 else ": " + r.stderr))

    def result(name):
        def read(suffix):
            path = os.path.join(out, name + suffix)
            return open(path, "rb").read() if os.path.exists(path) else b""
        rc = read(".rc")
        return int(rc) if rc else None, read(".out"), read(".err")

    def said(rc, stdout, stderr):
        return " (exit %s, %r, %r)" % (rc, stdout[-300:], stderr[-300:])

    for i in range(len(blocks)):
        rc, o, e = result("site-%d" % (i + 1))
        check(rc == 0, "README block %d runs as it stands on the installed system%s" % (i + 1, said(rc, o, e)))

    rc, o, e = result("iconv-module")
    check(rc == 0 and o == "中文".encode("big5"),
          "the GBK to Big5 module converts through the loader" + said(rc, o, e))
    rc, o, e = result("glibc-aliases")
    euc = subprocess.run(["iconv", "-f", "BIG5", "-t", "EUC-TW"], input=big5, capture_output=True).stdout
    check(rc == 0 and o == euc, "glibc's iconv knows zh_TW-big5 and zh_TW-euc" + said(rc, o, e))
    rc, o, e = result("locale-object")
    check(rc == 0 and o == b"codeset UTF-8\nmbtowc 3 U+4E2D width 2\n",
          "the zh_TW.UTF-8 locale object loads with its methods library" + said(rc, o, e))
    rc, o, e = result("bresk")
    check(rc == 0 and o.strip().isdigit() and 0 < int(o) < len(thai),
          "bresk maps its dictionary and finds the first Thai word's end" + said(rc, o, e))
    rc, o, e = result("x-engine")
    check(rc == 0 and 'commit s0 "吗"'.encode() in o,
          "the pinyin engine loads its table and commits 吗 for ma" + said(rc, o, e))
    rc, o, e = result("korean-method")
    check(rc == 0 and b"  -> 0 status=7\n" in o and '"寒國"'.encode() in o,
          "the Korean method opens and offers 寒國 for 한국" + said(rc, o, e))
    rc, o, e = result("chinese-method")
    check(rc == 0 and 'A COMMIT "我"'.encode() in o and b"SELECT n=" not in o,
          "the Chinese method commits 我 for hqi, with no user-defined candidates" + said(rc, o, e))
    rc, o, e = result("dump")
    check(rc == 0 and b".dynsym" in o and b".text" in o, "dump lists the section headers" + said(rc, o, e))

    rc, o, e = result("penvraps")
    check(rc == 0 and e == b"", "penvraps prints Big5 in zh_TW.BIG5 without a complaint" + said(rc, b"", e))
    ps = os.path.join(scratch, "big5.ps")
    write(ps, o)
    cns1 = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns1-24.pcf.gz"))
    if check(o != b"" and pcfcheck.ghostscript_ok(ps), "Ghostscript renders penvraps' document"):
        _, _, pixel = pcfcheck.render_pbm(ps, os.path.join(scratch, "big5.pbm"))
        top = round((800 - 725) * 2.4)  # line 4, as the filter's own tests place it
        for i in range(0, len(euc), 2):
            glyph = cns1[(euc[i] & 0x7F, euc[i + 1] & 0x7F)]
            inked = sum(map(sum, glyph))
            bad = pcfcheck.glyph_mismatches(pixel, round((50 + 5 * i) * 2.4), top, glyph)
            check(inked > 0 and bad == 0, "Big5 character %d drawn with its CNS glyph (%d pixels differ)"
                  % (i // 2, bad))

    rc, o, e = result("cns-epson")
    tokens = escp.decode(o)
    kinds = [t[0] for t in tokens]
    check(rc == 0 and e == b"" and "code" in kinds and "define" in kinds,
          "cns.epson.filter prints plane 1 resident and downloads plane 3" + said(rc, o, e))
    defines = [t for t in tokens if t[0] == "define"]
    if defines:
        cns3 = pcfcheck.read_pcf(os.path.join(pcfcheck.X_MISC, "cns3-24.pcf.gz"))[(0x21, 0x21)]
        pixels = escp.pattern_pixels(defines[0][2])
        bad = sum(pixels[y][x] != cns3[y][x] for y in range(24) for x in range(24))
        check(bad == 0, "the downloaded plane-3 character is its font's glyph (%d pixels differ)" % bad)
    rc, o, e = result("big5-epson")
    codes = [t[1] for t in escp.decode(o) if t[0] == "code"]
    check(rc == 0 and codes == [big5[i:i + 2] for i in range(0, len(big5), 2)],
          "big5.epson.filter prints Big5 resident" + said(rc, o, e))

    rc, o, e = result("java-natives")
    lines = o.decode(errors="replace").splitlines()
    check(rc == 0 and "default=/usr/dt/lib/fql/i386/tables" in lines,
          "XlatManager.GetPlatformDefaultPath answers the system's table path" + said(rc, o, e))
    check(any(l.startswith("tables=") and "(Unicode \\(UCS-2\\))" in l for l in lines),
          "the natives read the installed tables")

    rc, o, e = result("sarvod")
    server_line = os.path.join(out, "server")
    if os.path.exists(server_line):
        server_pid, daemon_pid = open(server_line).read().split()[:2]
        started = {int(server_pid): b"sleep", int(daemon_pid): b"sarvod"}
    check(rc == 0 and o.decode().splitlines() == [
        "parent exit 2", "server /usr/local/lib/cs/probe", "server stopped"],
        "sarvod reads /etc/sarvo.conf, starts its server and stops it on SIGTERM" + said(rc, o, e))
finally:
    # sarvod and its server, should SIGTERM not have ended them.
    for pid, name in started.items():
        try:
            if name in open("/proc/%d/cmdline" % pid, "rb").read():
                os.kill(pid, signal.SIGTERM)
        except (FileNotFoundError, ProcessLookupError):
            pass
    shutil.rmtree(scratch, ignore_errors=True)
report.finish()
