"""Installs the install build into a scratch DESTDIR with prefix "/" and
checks the tree file by file against the system's paths, every shared
library's whole dynamic symbol table against its entry points, and what each
deliverable records as needed and searches: no stand-in of ours, and no
path of the source or build trees in any file, debug information included."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from installroot import Report, install, installed_files  # noqa: E402

BUILD = sys.argv[1]
report = Report()
check = report.check

ICONV = ["FujitsuJEF-kana-face_TO_PCK", "FujitsuJEF-kana-face_TO_eucJP", "NECJIPS_TO_PCK",
         "PCK_TO_ibmj", "eucJP_TO_FujitsuJEF-kana-face", "ibmj_TO_eucJP",
         "zh_CN.gbk_to_zh_TW-big5", "zh_HK.hkscs%zh_TW-big5p", "zh_TW-big5p%zh_HK.hkscs"]
LOCALES = ["fr_BE.UTF-8", "zh_HK.UTF-8", "zh_TW.UTF-8"]
TABLES = ["big5", "cns1", "euccn", "euckr", "euctw", "gb7bit", "gbk", "johab", "sjis"]
XIM = "usr/ventwin/lib/locale/zh.GBK/xim"
ENGINES = ["pelsan", "zhuyin", "hanja", "kanji", "unicode", "gavrel", "harkin"]
FONTS = "usr/ventwin/lib/locale/%s/X11/fonts/"

# Every file the system installs, and nothing else.
EXPECTED = set(
    ["usr/dt/lib/fql/i386/libtessel.so"]
    + ["usr/dt/lib/fql/i386/tables/%s-ucs2.xlt" % t for t in TABLES + ["latin1"]]
    + ["usr/dt/lib/fql/i386/tables/ucs2-%s.xlt" % t for t in TABLES]
    + ["usr/lib/iconv/%s.so" % m for m in ICONV]
    + ["usr/lib/locale/%s/%s.so.2" % (n, n) for n in LOCALES]
    + ["usr/lib/locale/%s/methods_%s.so.2" % (n, n) for n in LOCALES]
    + ["usr/lib/methods_%s.UTF-8.so.2" % v for v in ("zh", "ko", "pt_BR")]
    + ["usr/lib/bresk.so", "usr/lib/locale/th_TH/LC_CTYPE/thaidic.dat"]
    + ["usr/ventwin/lib/X11/locale/common/tamlor.so", "usr/ventwin/lib/X11/locale/common/tamvik.so"]
    + ["usr/lib/mrv/ko.UTF-8/" + f for f in ("mrv.so", "hanvo.o", "keybind.dat", "syshjd")]
    + ["usr/lib/mrv/zh_TW/" + f for f in ("mrv.so", "keybind.dat")]
    + ["usr/lib/mrv/zh_TW/eucinput.x%s" % s for s in ("0", "1", "2", "3", "4", "5", "6", "71", "72")]
    + ["%s/%s.so" % (XIM, e) for e in ENGINES]
    + ["%s/hotkey.dat" % XIM, "%s/IM.prop" % XIM, "%s/data/U_G.MAP" % XIM]
    + ["%s/data/%s.ct" % (XIM, t) for t in ("pinyin", "zhuyin", "hanja", "kanji")]
    + ["usr/lib/libtivra.so", "usr/lib/libmorvane.so", "usr/sbin/sarvod"]
    + ["usr/lib/lp/postscript/penvraps", "usr/ventwin/lib/locale/zh.GBK/tolgrin",
       "usr/lib/lp/bin/cns.epson.filter", "usr/lib/lp/bin/big5.epson.filter",
       "usr/lib/lp/bin/kolvane", "usr/lib/lp/files/TAC11X11.COD"]
    + [FONTS % "zh" + "75dpi/song24.pcf.Z", FONTS % "ko" + "75dpi/myeongjo24.pcf.Z",
       FONTS % "zh.GBK" + "75dpi/gbksong24.pcf.Z"]
    + [FONTS % "zh_TW" + "75dpi/mingL%d-24.pcf.Z" % p for p in range(1, 8)]
    + [FONTS % "zh.GBK" + "TrueType/%s.ttf" % f for f in ("songti", "kaiti", "fangsongti", "heiti")]
    + ["usr/ccs/bin/dump", "opt/brovel/brovel", "usr/lib/libzvm.so"])

MULTIARCH = subprocess.run(["gcc", "-print-multiarch"], capture_output=True, text=True).stdout.strip()
GCONV = "usr/lib/%s/gconv/" % MULTIARCH if MULTIARCH else "usr/lib/gconv/"
# The Big5 aliases, and glibc's module cache made again with them.
EXPECTED |= {GCONV + "gconv-modules.d/ventwin-print.conf", GCONV + "gconv-modules.cache"}

METHODS = ["__%s_dense_%sutf8" % (f, n) for f in (
    "fgetwc", "mbftowc", "mbrtowc", "mbsrtowcs", "mbstowcs", "mbtowc", "wcrtomb", "wcsrtombs",
    "wcstombs", "wctomb") for n in ("", "native_")] + [
    "__btowc_dense_utf8", "__mblen_dense_utf8", "__wctob_dense_utf8", "__wcwidth_dense_utf8",
    "__wcswidth_dense_utf8", "__dense_u32_to_u32_utf8", "__u32_to_dense_u32_utf8",
    "__iswctype_bc_utf8", "__towctrans_bc_utf8", "__towlower_bc_utf8", "__towupper_bc_utf8"]
CM = ["cm_open", "cm_put", "cm_close", "_cm_open", "_cm_put", "_cm_close"]
RELEASE = ["keyinfo", "control", "text", "misc_label", "interm", "select", "display", "field",
           "misc", "request", "callme", "result"]
XLC_SLOTS = ["mbtocs", "wcstocs", "mbstocs", "ctstombs", "ctstowcs", "mbstocts", "wcstocts"]
TESSEL_NATIVES = {
    "PrinterProperties": ["queryPrinterProps", "ResetPrinter", "FormatDisk", "PrintSample",
                          "GetFileType", "DownloadProgress", "PrintFontList", "RemoveFonts",
                          "RemoveCIDFiles", "RemoveCMapFiles", "Download"],
    "XlatManager": ["setpath", "getXStr", "GetPlatformDefaultPath"],
    "CMapManager": ["GetCMapsPrim", "GetCMapFilesPrim", "GetEnvCMapPath", "isCMap", "GetCMapName"],
    "PSFileParser": ["parseFile", "parseCID", "parseCMap"],
    "TrueTypeConvNative": ["parseInfo"],
    "fqlVersion": ["build", "date"],
}
ZVM_NATIVES = {
    "MemoryArea": ["init", "getName0", "status", "totalWords", "usableWords", "freeWords",
                   "maxWords", "minWords", "maxAllocation", "fragmentationPercent", "subAreas",
                   "topAreas"] + ["%s0" % p for p in (
                       "numProperties", "getPropertyName", "getPropertyType", "getPropertyReadOnly",
                       "getObjectProperty", "setObjectProperty", "numPropertyChoices",
                       "setPropertyChoices")],
    "GCArea": ["init", "gcCount", "policy0", "processes0", "describeContents0",
               "getNextHistoryEntry0"],
    "GCPolicy": ["getName0"] + ["%s0" % p for p in (
        "numProperties", "getPropertyName", "getPropertyType", "getPropertyReadOnly",
        "getObjectProperty", "setObjectProperty", "numPropertyChoices", "setPropertyChoices")],
    "GCProcess": ["getName0", "status", "limit", "toDo"],
    "Zentrivm": ["gc", "getConcurrency", "setConcurrency", "numCPUs"],
}

# The whole dynamic symbol table of each shared library: its entry points.
EXPORTS = {
    "usr/dt/lib/fql/i386/libtessel.so":
        ["Java_%s_%s" % (c, m) for c, ms in TESSEL_NATIVES.items() for m in ms],
    "usr/lib/libzvm.so":
        ["Java_varnel_zentrivm_%s_%s" % (c, m) for c, ms in ZVM_NATIVES.items() for m in ms],
    "usr/lib/bresk.so": ["__m_scanfor_open", "__m_scanfor_close", "__m_strscanfor",
                         "__m_wcsscanfor"],
    "usr/ventwin/lib/X11/locale/common/tamlor.so":
        ["_XlcHkbig5Loader"] + ["big5hk_" + s for s in XLC_SLOTS],
    "usr/ventwin/lib/X11/locale/common/tamvik.so":
        ["_XtamvikLoader"] + ["gbk_" + s for s in XLC_SLOTS],
    "usr/lib/mrv/ko.UTF-8/mrv.so": CM + ["Y19_32", "Y21_32", "Y28_32", "cmp_srchtbl", "cmp_bitmap"],
    "usr/lib/mrv/zh_TW/mrv.so": CM,
    "usr/lib/libtivra.so":
        ["csif_open", "csif_close", "csif_ctl", "csif_cmd", "tivra_free_request", "_tivra_malloc"]
        + ["_tivra_free_cs_" + r for r in RELEASE]
        + ["xdr_free_" + r for r in ("cs_session", "cs_info", "ctlresult", "cs_request", "keyinfo",
                                     "cs_text", "interm", "select", "display", "mode", "misc",
                                     "cs_callme", "cmdresult")],
    "usr/lib/libmorvane.so":
        ["ci_open", "ci_put", "ci_close", "_ci_free_request", "_ci_mbstrlen", "_ci_strlower",
         "ci_free_ci_result", "ci_free_ci_csinfo", "ci_free_cio_control"]
        + ["ci_free_cs_" + r for r in RELEASE],
}
for m in ICONV:
    EXPORTS["usr/lib/iconv/%s.so" % m] = ["_icv_open", "_icv_iconv", "_icv_close"]
for n in LOCALES:
    EXPORTS["usr/lib/locale/%s/%s.so.2" % (n, n)] = ["_lc_version", "instantiate"]
    EXPORTS["usr/lib/locale/%s/methods_%s.so.2" % (n, n)] = METHODS
for v in ("zh", "ko", "pt_BR"):
    EXPORTS["usr/lib/methods_%s.UTF-8.so.2" % v] = METHODS
for e in ENGINES:
    EXPORTS["%s/%s.so" % (XIM, e)] = ["cm_methods"]

# What a deliverable may record as needed beyond the C and C++ runtimes and
# the Debian libraries it links: the platform's own libraries.
PLATFORM_NEEDED = {
    "libmrv.so": ["%s/%s.so" % (XIM, e) for e in ENGINES],
    "libhrv.so": ["usr/lib/lp/bin/cns.epson.filter", "usr/lib/lp/bin/big5.epson.filter"],
}
for n in LOCALES:
    PLATFORM_NEEDED["methods_%s.so.2" % n] = ["usr/lib/locale/%s/%s.so.2" % (n, n)]
SYSTEM_NEEDED = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "libtirpc.so.3",
                 "libelf.so.1", "libX11.so.6", "libXt.so.6", "libXm.so.4", "libSM.so.6", "libICE.so.6",
                 "ld-linux-x86-64.so.2"}
RUNPATHS = {"usr/lib/locale/%s/%s.so.2" % (n, n): "/usr/lib/locale/%s:/usr/lib" % n for n in LOCALES}
RUNPATHS["usr/ventwin/lib/X11/locale/common/tamlor.so"] = "/usr/ventwin/lib"
RUNPATHS["usr/ventwin/lib/X11/locale/common/tamvik.so"] = "/usr/ventwin/lib"


def dynamic(path, tag):
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(%s)" % tag in line]


def defined_symbols(path):
    out = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True, text=True).stdout
    return sorted(line.split()[-1] for line in out.splitlines() if line.strip())


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


# Paths no installed file may hold: the trees of the source, of the install
# build and of the test build.
TREES = sorted({os.path.realpath(p) for p in (os.environ["KIT_SOURCE_DIR"], BUILD,
                                               os.environ["KIT_BINARY_DIR"])})

root = tempfile.mkdtemp(prefix="install-test-")
try:
    r = install(BUILD, root)
    check(r.returncode == 0, "cmake --install succeeds" + ("" if r.returncode == 0 else ": " + r.stderr))
    installed = installed_files(root)
    for f in sorted(installed - EXPECTED):
        check(False, "nothing installed but the deliverables and their data: " + f)
    for f in sorted(EXPECTED - installed):
        check(False, "installed: " + f)
    check(installed == EXPECTED, "the install tree holds exactly the %d files" % len(EXPECTED))

    for rel in sorted(installed):
        with open(os.path.join(root, rel), "rb") as f:
            content = f.read()
        held = [t for t in TREES if t.encode() in content]
        check(not held, "%s holds no path of the source or build trees%s" % (
            rel, "" if not held else ": %s" % held))

    for rel in sorted(installed):
        path = os.path.join(root, rel)
        if not is_elf(path) or rel.endswith(".o"):
            continue
        needed = dynamic(path, "NEEDED")
        own = [n for n in needed if n not in SYSTEM_NEEDED
               and rel not in PLATFORM_NEEDED.get(n, [])]
        check(not own, "%s records as needed only system libraries%s" % (rel, "" if not own else ": %s" % own))
        runpath = dynamic(path, "RUNPATH") + dynamic(path, "RPATH")
        wanted = [RUNPATHS[rel]] if rel in RUNPATHS else []
        check(runpath == wanted, "%s run path %s" % (rel, wanted or "none")
              + ("" if runpath == wanted else " (has %s)" % runpath))
        if rel in EXPORTS:
            have = defined_symbols(path)
            want = sorted(set(EXPORTS[rel]))
            extra = [s for s in have if s not in want]
            missing = [s for s in want if s not in have]
            check(not extra and not missing, "%s exports exactly its %d entry points%s" % (
                rel, len(want), "" if not extra and not missing else
                " (extra %s, missing %s)" % (extra[:8], missing[:8])))
        elif rel.endswith((".so", ".so.2")):
            check(False, "%s has a list of entry points" % rel)
finally:
    shutil.rmtree(root)
report.finish()
