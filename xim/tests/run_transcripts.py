#!/usr/bin/env python3
"""Plays every script of a transcript folder through the stand-in server
and compares what it writes with the golden transcript beside it.

  run_transcripts.py ENGINE.so CASE_DIR [--update]

CASE_DIR/NAME.script is played with a fresh HOME; NAME.out is the golden
transcript (beeps shown as <BEL>).  Directives in a script:
  #! plugin ok|fail|none|writable   the properties.so staged for this run
                            (writable: the good one, writable by others)
  #! hotkey FILE            FILE (beside the script) as the staged hotkey.dat
  #! user-prop FILE         FILE (beside the script) as $HOME/.Xlocale/IM.prop
  #! locale NAME            locale of the run (default zh_CN.GBK)
"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

BINARY = os.environ["KIT_BINARY_DIR"]
STAGE = os.environ["KIT_STAGE_DIR"]
PLUGIN = os.path.join(STAGE, "usr/ventwin/lib/locale/zh.GBK/xim/properties.so")
HOTKEY = os.path.join(STAGE, "usr/ventwin/lib/locale/zh.GBK/xim/hotkey.dat")
FIXTURES = os.path.join(BINARY, "platform/xim")


def stage_plugin(kind):
    if os.path.exists(PLUGIN):
        os.remove(PLUGIN)
    if kind != "none":
        fixture = "ok" if kind == "writable" else kind
        shutil.copy(os.path.join(FIXTURES, "properties_" + fixture, "properties.so"), PLUGIN)
        os.chmod(PLUGIN, 0o757 if kind == "writable" else 0o755)


def play(engine, script_path):
    directives = {"plugin": "ok", "locale": "zh_CN.GBK"}
    lines = open(script_path, encoding="utf-8").read().splitlines()
    for line in lines:
        if line.startswith("#! "):
            name, value = line[3:].split(None, 1)
            directives[name] = value.strip()
    with tempfile.TemporaryDirectory() as home:
        if "user-prop" in directives:
            os.makedirs(os.path.join(home, ".Xlocale"))
            shutil.copy(os.path.join(os.path.dirname(script_path), directives["user-prop"]),
                        os.path.join(home, ".Xlocale", "IM.prop"))
        env = dict(os.environ, HOME=home, LOCPATH=os.environ["XIM_LOCPATH"],
                   LC_ALL=directives["locale"])
        stage_plugin(directives["plugin"])
        saved_hotkey = None
        if "hotkey" in directives:
            saved_hotkey = open(HOTKEY, "rb").read()
            hotkey = open(os.path.join(os.path.dirname(script_path), directives["hotkey"]), "rb").read()
            open(HOTKEY, "wb").write(hotkey.decode("utf-8").encode("gbk"))
        try:
            run = subprocess.run([os.path.join(BINARY, "platform/xim/imvsrv"), engine, script_path],
                                 env=env, capture_output=True, timeout=120)
        finally:
            stage_plugin("ok")
            if saved_hotkey is not None:
                open(HOTKEY, "wb").write(saved_hotkey)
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
