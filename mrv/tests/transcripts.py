#!/usr/bin/env python3
"""Runs event scripts through the engine stand-in and compares each
transcript with its golden file (<name>.expected beside <name>.script).

Header lines of a script:
  #! env NAME=value      set for the host ($STAGE, $SRC and $HOME expand)
  #! unset NAME          remove from the host's environment
Every script gets a fresh, empty HOME.

Usage: transcripts.py --host HOST [--method DIR] [--encoding NAME]
                      [--host-env NAME=VALUE]... [--update] SCRIPT_DIR [NAME...]
"""
import argparse
import difflib
import os
import pathlib
import subprocess
import sys
import tempfile


def run_one(args, script: pathlib.Path) -> bool:
    with tempfile.TemporaryDirectory() as home:
        env = {k: v for k, v in os.environ.items()
               if k not in ("MRV_PATH", "MRVPATH", "USRDICNAME", "SYSDICNAME",
                            "PREEDIT_LEN", "HANGUL_SPACE", "LUC_MAX")}
        env["HOME"] = home
        env.setdefault("LC_ALL", "C.UTF-8")
        for setting in args.host_env:
            name, _, value = setting.partition("=")
            env[name] = value
        subst = {"$STAGE": os.environ.get("KIT_STAGE_DIR", ""),
                 "$SRC": os.environ.get("KIT_SOURCE_DIR", ""), "$HOME": home}
        for line in script.read_text(encoding="utf-8").splitlines():
            if line.startswith("#! env "):
                name, _, value = line[len("#! env "):].partition("=")
                for k, v in subst.items():
                    value = value.replace(k, v)
                env[name] = value
            elif line.startswith("#! unset "):
                env.pop(line[len("#! unset "):].strip(), None)
        command = [args.host]
        if args.method:
            command.append(args.method)
        if args.encoding:
            command += ["--encoding", args.encoding]
        command.append(str(script))
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=60)
    got = result.stdout.decode("utf-8", errors="backslashreplace")
    if result.returncode != 0:
        got += f"[host exited with {result.returncode}]\n"
    expected_path = script.with_suffix(".expected")
    if args.update:
        expected_path.write_text(got, encoding="utf-8")
        return True
    expected = expected_path.read_text(encoding="utf-8") if expected_path.exists() else ""
    if got == expected:
        return True
    sys.stdout.writelines(difflib.unified_diff(
        expected.splitlines(True), got.splitlines(True),
        str(expected_path), "transcript"))
    return False


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--method")
    parser.add_argument("--encoding")
    parser.add_argument("--host-env", action="append", default=[])
    parser.add_argument("--update", action="store_true")
    parser.add_argument("dir")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    scripts = sorted(pathlib.Path(args.dir).glob("*.script"))
    if args.names:
        scripts = [s for s in scripts if s.stem in args.names]
    if not scripts:
        print("no scripts found")
        return 1
    failed = [s.stem for s in scripts if not run_one(args, s)]
    print(f"{len(scripts) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
