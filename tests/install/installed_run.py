"""The installed kit at work, with the build out of sight: the install build
goes into a scratch root; in a private mount namespace that shows the root
at the system's paths and hides the source and build trees, the README's
"What a site writes" blocks run as they stand, and then a deliverable of
each subsystem runs from the system's paths (installed_cases.py). The
platform's stand-ins (the iconv, locale and engine frameworks, libhrv, the
model virtual machine, the test conversion server, the front ends that load
the libraries) are copied out of the builds beforehand, as the platform a
deliverable finds in place, with the files of the platform's other packages. Nothing is written outside the scratch folder.

Usage: installed_run.py INSTALL_BUILD"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ["KIT_SOURCE_DIR"]
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "print/tests/scripts"))
from installroot import Report, install  # noqa: E402
import installed_cases  # noqa: E402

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


def check_destdir(blocks, site):
    """With DESTDIR set, the blocks write into that root."""
    os.makedirs(os.path.join(site, "usr/lib/locale"))
    for i, block in enumerate(blocks):
        r = subprocess.run(["sh", "-e", "-c", block], env=dict(os.environ, DESTDIR=site),
                           capture_output=True, text=True)
        check(r.returncode == 0, "README block %d runs with DESTDIR%s" % (
            i + 1, "" if r.returncode == 0 else ": " + r.stderr))
    written = [sorted(os.listdir(os.path.join(site, d))) for d in ("usr/lib/locale", "usr/lib/lp/files", "etc")]
    check(written == [["ko", "zh", "zh_TW", "zh_TW.big5"], ["big5.epson.conf", "cns.epson.conf"], ["sarvo.conf"]],
          "with DESTDIR the blocks write the locales, the Epson files and sarvo.conf there: %s" % written)


def copy_platform(scratch):
    """The stand-ins of the platform: programs, libraries (for
    LD_LIBRARY_PATH) and a tree laid over the system's (root/)."""
    tools = os.path.join(scratch, "platform")
    lib = os.path.join(tools, "lib")
    plugin_dir = os.path.join(tools, "root/usr/ventwin/lib/locale/zh.GBK/xim")
    for d in (lib, plugin_dir):
        os.makedirs(d)
    for rel in ("platform/iconv/icvconv", "platform/mrv/mrvhost", "platform/xim/imvsrv", "cs/cs_testserver"):
        shutil.copy(os.path.join(INSTALL_BUILD, rel), tools)
    for rel in ("platform/xim/mrv/libmrv.so", "platform/hrv/libhrv.so", "platform/zvm/libzvmmodel.so"):
        shutil.copy(os.path.join(INSTALL_BUILD, rel), lib)
    shutil.copy(os.environ["KIT_TARGET_kit_locale_layer"], lib)
    for probe in ("install_locale_probe", "install_xlc_probe", "install_morvane_probe"):
        shutil.copy(os.environ["KIT_TARGET_" + probe], tools)
    shutil.copy(os.path.join(SOURCE, "cs/tests/in_rpc_namespace.sh"), tools)
    shutil.copy(os.path.join(INSTALL_BUILD, "platform/xim/properties_ok/properties.so"), plugin_dir)
    shutil.copytree(os.path.join(INSTALL_BUILD, "xim-locale"), os.path.join(tools, "locales"))
    for jar in ("tessel/fontdownload.jar", "tessel/nativescheck.jar", "zvm/zentrivm.jar", "zvm/zvmmodel.jar",
                "zvm/zvmcheck.jar"):
        shutil.copy(os.path.join(INSTALL_BUILD, "java", jar), tools)
    for rel, (data, mode) in installed_cases.PLATFORM_FILES.items():
        write(os.path.join(tools, "root", rel), data, mode)
    # The test server's XDR plug-in, where the client and the server look for it.
    plugin = "usr/lib/mrv/C/PLUG/xdr.so"
    shutil.copy(os.path.join(INSTALL_BUILD, "stage", plugin), os.path.join(tools, "root", plugin))
    return tools


def write(path, data, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def result(out, name):
    def read(suffix):
        path = os.path.join(out, name + suffix)
        return open(path, "rb").read() if os.path.exists(path) else b""
    rc = read(".rc")
    return int(rc) if rc else None, read(".out"), read(".err")


def stop_leftovers(started):
    """sarvod and its server, should SIGTERM not have ended them."""
    for pid, name in started.items():
        try:
            if name in open("/proc/%d/cmdline" % pid, "rb").read():
                os.kill(pid, signal.SIGTERM)
        except (FileNotFoundError, ProcessLookupError):
            pass


scratch = os.path.realpath(tempfile.mkdtemp(prefix="installed-run-"))
started = {}  # pid: what its command line holds
try:
    root, inputs, out, upper = (os.path.join(scratch, d) for d in ("root", "in", "out", "upper"))
    for d in (inputs, out, upper):
        os.makedirs(d)
    trees = {os.path.realpath(t) for t in (SOURCE, INSTALL_BUILD, TEST_BUILD)}
    hidden = sorted(t for t in trees if not any(t.startswith(u + "/") for u in trees))
    assert not any(scratch.startswith(t + "/") for t in hidden), "scratch inside a hidden tree"

    r = install(INSTALL_BUILD, root)
    check(r.returncode == 0, "the install build installs" + ("" if r.returncode == 0 else ": " + r.stderr))
    blocks = site_blocks(os.path.join(SOURCE, "README.md"))
    check(len(blocks) == 3, "the README shows what a site writes in 3 blocks (has %d)" % len(blocks))
    check_destdir(blocks, os.path.join(scratch, "site"))
    tools = copy_platform(scratch)
    for name, data in installed_cases.INPUTS.items():
        write(os.path.join(inputs, name), data)
    # A conversion server of the site's, in the directory /etc/sarvo.conf names.
    write(os.path.join(root, "usr/local/lib/cs/probe"), (
        '#!/bin/sh\necho "$$ $PPID $0" > %s/server.tmp && mv %s/server.tmp %s/server\nexec sleep 60\n'
        % (out, out, out)).encode(), 0o755)

    env = {"PATH": "/usr/bin:/bin:/usr/sbin:/sbin", "HOME": os.path.join(scratch, "home"),
           "LD_LIBRARY_PATH": os.path.join(tools, "lib"), "LC_ALL": "C.UTF-8"}
    os.makedirs(env["HOME"])
    before = installed_cases.before_site(check)
    cases = installed_cases.cases(tools, inputs, out, scratch, root, check)

    def runs_of(cases):
        return [{"name": name, "argv": argv, "stdin": stdin and os.path.join(inputs, stdin),
                 "env": dict(env, **extra)} for name, argv, stdin, extra, _ in cases]
    runs = runs_of(before) + [{"name": "site-%d" % (i + 1), "argv": ["sh", "-e", "-c", b], "env": env}
                              for i, b in enumerate(blocks)] + runs_of(cases)
    overlays = [[d, [p for p in (os.path.join(root, d[1:]), os.path.join(tools, "root", d[1:]))
                     if os.path.isdir(p)] + [d]] for d in ("/usr", "/opt", "/etc", "/var")]
    plan = os.path.join(scratch, "plan.json")
    write(plan, json.dumps({"overlays": overlays, "upper": upper, "hide": hidden, "out": out,
                            "cwd": scratch, "runs": runs}).encode())
    r = subprocess.run(["unshare", "--mount", "--propagation", "private", "--", sys.executable,
                        os.path.join(HERE, "hidden_run.py"), plan], capture_output=True, text=True, timeout=500)
    check(r.returncode == 0, "the private namespace shows the root and hides %s%s" % (
        ", ".join(hidden), "" if r.returncode == 0 else ": " + r.stderr))
    if os.path.exists(os.path.join(out, "server")):
        server_pid, daemon_pid = open(os.path.join(out, "server")).read().split()[:2]
        started = {int(server_pid): b"sleep", int(daemon_pid): b"sarvod"}

    for i in range(len(blocks)):
        rc, o, e = result(out, "site-%d" % (i + 1))
        check(rc == 0, "README block %d runs as it stands on the installed system%s" % (
            i + 1, installed_cases.said(rc, o, e)))
    for name, _, _, _, judge in before + cases:
        judge(*result(out, name))
finally:
    stop_leftovers(started)
    shutil.rmtree(scratch, ignore_errors=True)
report.finish()
