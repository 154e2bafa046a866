#!/usr/bin/env python3
"""Plays every script of a transcript folder through the stand-in server
and compares what it writes with the golden transcript beside it.

  run_transcripts.py ENGINE.so CASE_DIR [--update]

CASE_DIR/NAME.script is played with a fresh HOME; NAME.out is the golden
transcript (beeps shown as <BEL>).  The server runs in a mount namespace of
its own, in which the staged engine folder shows a scratch copy: what a
script puts there never reaches the staging tree or the tests beside it.
Directives in a script:
  #! plugin ok|fail|none|writable   the properties.so of this run
                            (writable: the good one, writable by others)
  #! hotkey FILE            FILE (beside the script) as the hotkey.dat
  #! user-prop FILE         FILE (beside the script) as $HOME/.Xlocale/IM.prop
  #! locale NAME            locale of the run (default zh_CN.GBK)
"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testing"))
from private_mount import seen_at  # noqa: E402

BINARY = os.environ["KIT_BINARY_DIR"]
STAGE = os.environ["KIT_STAGE_DIR"]
ENGINE_DIR = os.path.join(STAGE, "usr/ventwin/lib/locale/zh.GBK/xim")
FIXTURES = os.path.join(BINARY, "platform/xim")


def engine_dir_copy(copy, directives, script_dir):
    """The staged engine folder copied to `copy`, with the script's plugin and hotkey.dat."""
    shutil.copytree(ENGINE_DIR, copy)
    plugin = os.path.join(copy, "properties.so")
    if os.path.exists(plugin):
        os.remove(plugin)
    kind = directives["plugin"]
    if kind != "none":
        fixture = "ok" if kind == "writable" else kind
        shutil.copy(os.path.join(FIXTURES, "properties_" + fixture, "properties.so"), plugin)
        os.chmod(plugin, 0o757 if kind == "writable" else 0o755)
    if "hotkey" in directives:
        hotkey = open(os.path.join(script_dir, directives["hotkey"]), "rb").read()
        open(os.path.join(copy, "hotkey.dat"), "wb").write(hotkey.decode("utf-8").encode("gbk"))


def play(engine, script_path):
    directives = {"plugin": "ok", "locale": "zh_CN.GBK"}
    lines = open(script_path, encoding="utf-8").read().splitlines()
    for line in lines:
        if line.startswith("#! "):
            name, value = line[3:].split(None, 1)
            directives[name] = value.strip()
    script_dir = os.path.dirname(script_path)
    with tempfile.TemporaryDirectory() as scratch:
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        if "user-prop" in directives:
            os.makedirs(os.path.join(home, ".Xlocale"))
            shutil.copy(os.path.join(script_dir, directives["user-prop"]), os.path.join(home, ".Xlocale", "IM.prop"))
        env = dict(os.environ, HOME=home, LOCPATH=os.environ["XIM_LOCPATH"],
                   LC_ALL=directives["locale"])
        copy = os.path.join(scratch, "xim")
        engine_dir_copy(copy, directives, script_dir)
        run = subprocess.run(seen_at(copy, ENGINE_DIR)
                             + [os.path.join(BINARY, "platform/xim/imvsrv"), engine, script_path],
                             env=env, capture_output=True, timeout=120)
    out = run.stdout.decode("utf-8", "replace").replace("\a", "<BEL>")
    for line in run.stderr.decode("utf-8", "replace").splitlines():
        if not line.startswith(" Can't open so many subwindows"):  # perror's text varies
            out += "stderr: " + line + "\n"
    if run.returncode != 0:
        out += "exit status %d\n" % run.returncode
    return out


def main():
    engine, case_dir = sys.argv[1], sys.argv[2]
    update = "--update" in sys.argv
    failures = 0
    cases = sorted(f for f in os.listdir(case_dir) if f.endswith(".script"))
    for case in cases:
        script = os.path.join(case_dir, case)
        golden = script[:-len(".script")] + ".out"
        got = play(engine, script)
        if update:
            open(golden, "w", encoding="utf-8").write(got)
            continue
        want = open(golden, encoding="utf-8").read() if os.path.exists(golden) else ""
        if got != want:
            failures += 1
            print("FAIL %s" % case)
            sys.stdout.writelines(difflib.unified_diff(want.splitlines(True), got.splitlines(True),
                                                       "expected", "got"))
        else:
            print("ok   %s" % case)
    print("%d passed, %d failed" % (len(cases) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
