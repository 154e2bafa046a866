#!/usr/bin/env python3
"""Unit tests that once kept their files at fixed names in /tmp, each run
with a /tmp of its own (a mount namespace) in which those names are taken,
by folders of someone else, and with an empty HOME. Each must pass, and
leave its /tmp and HOME as it found them.

  taken_names.py TEST-BINARY...
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testing"))
from private_mount import seen_at  # noqa: E402

# The names, as folders holding a file: a test that writes, removes or
# makes one of them no longer passes, or is caught changing the folder.
TAKEN = ["x0", "x1", "x2", "x3", "x4", "x5", "x6", "x71", "x72", "zh_keybind", "zh_keybind_special",
         "ko_keybind_special", "code_counts_oom.out", "thaidic-fifo", "usrhjd-fifo", "missing.hjd",
         "xim_special_files"]


def listing(root):
    found = set()
    for folder, dirs, files in os.walk(root):
        found.update(os.path.relpath(os.path.join(folder, name), root) for name in dirs + files)
    return found


def run_with_taken_names(binary):
    """The failures of one binary, as lines of text."""
    with tempfile.TemporaryDirectory(prefix="taken-names-") as scratch:
        tmp, home = os.path.join(scratch, "tmp"), os.path.join(scratch, "home")
        for name in TAKEN:
            os.makedirs(os.path.join(tmp, name))
            with open(os.path.join(tmp, name, "owner"), "w") as f:
                f.write("someone else\n")
        os.chmod(tmp, 0o1777)
        os.makedirs(home)
        before = listing(tmp)
        env = {k: v for k, v in os.environ.items() if k not in ("TMPDIR", "TEST_TMPDIR")}
        env["HOME"] = home
        run = subprocess.run(seen_at(tmp, "/tmp") + [binary],
                             cwd=os.path.dirname(binary), env=env, capture_output=True, text=True, timeout=600)
        failures = []
        if run.returncode != 0:
            failures.append("exit status %d\n%s%s" % (run.returncode, run.stdout[-4000:], run.stderr[-2000:]))
        after = listing(tmp)
        failures.extend("left in /tmp: " + p for p in sorted(after - before))
        failures.extend("gone from /tmp: " + p for p in sorted(before - after))
        failures.extend("left in HOME: " + p for p in sorted(listing(home)))
        return failures


def main():
    failed = 0
    for binary in sys.argv[1:]:
        failures = run_with_taken_names(binary)
        name = os.path.basename(binary)
        print(("FAIL %s\n  " % name + "\n  ".join(failures)) if failures else "ok   " + name)
        failed += bool(failures)
    print("%d passed, %d failed" % (len(sys.argv) - 1 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
