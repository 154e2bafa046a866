#!/usr/bin/env python3
"""The leftovers check on a machine of its own: a private /tmp (the script
runs itself again in a mount namespace), a scratch HOME, staging tree and
build tree of two tests, one of which does not require the fixture."""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testing"))
from private_mount import seen_at  # noqa: E402

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "leftovers.py")
INSIDE = "LEFTOVERS_SELFTEST_TMP"


def in_private_tmp():
    """Runs this script again with an empty /tmp of its own; returns its status."""
    tmp = tempfile.mkdtemp(prefix="leftovers-selftest-")
    try:
        os.chmod(tmp, 0o1777)
        return subprocess.run(seen_at(tmp, "/tmp") + [sys.executable, os.path.abspath(__file__)],
                              env=dict(os.environ, **{INSIDE: identity(tmp)})).returncode
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def identity(path):
    st = os.stat(path)
    return "%d:%d" % (st.st_dev, st.st_ino)


def write(path, text="x"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class Check(unittest.TestCase):
    def setUp(self):
        # Outside /tmp, which is what the check looks at.
        self.sandbox = tempfile.mkdtemp(prefix="leftovers-selftest-", dir=os.getcwd())
        self.home, self.stage, self.build = (os.path.join(self.sandbox, d) for d in ("home", "stage", "build"))
        write(os.path.join(self.home, ".cache", "old"))
        write(os.path.join(self.stage, "usr", "lib", "kept"))
        write(os.path.join(self.stage, "usr", "lib", "changed"))
        write(os.path.join(self.stage, "usr", "lib", "removed"))
        self.state = os.path.join(self.sandbox, "state.json")
        self.define_tests('add_test(covered "true")\n'
                   'set_tests_properties(covered PROPERTIES FIXTURES_REQUIRED "kit_leftovers")\n')

    def tearDown(self):
        shutil.rmtree(self.sandbox, ignore_errors=True)
        for name in ("x72", "zh_keybind", "going", "busy"):
            path = os.path.join("/tmp", name)
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif os.path.lexists(path):
                os.remove(path)

    def define_tests(self, text):
        write(os.path.join(self.build, "CTestTestfile.cmake"), text)

    def check(self, step):
        env = {k: v for k, v in os.environ.items() if k != "TMPDIR"}
        env["HOME"] = self.home
        args = [sys.executable, CHECK, step, self.state, self.stage]
        if step == "compare":
            args += [os.environ["KIT_CTEST"], self.build]
        return subprocess.run(args, env=env, capture_output=True, text=True, timeout=300)

    def test_a_clean_run_passes(self):
        self.assertEqual(self.check("snapshot").returncode, 0)
        run = self.check("compare")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_what_appeared_is_listed(self):
        self.define_tests('add_test(covered "true")\n'
                   'set_tests_properties(covered PROPERTIES FIXTURES_REQUIRED "kit_leftovers")\n'
                   'add_test(uncovered "true")\n')
        self.assertEqual(self.check("snapshot").returncode, 0)
        write("/tmp/x72/inside")
        os.mkfifo("/tmp/zh_keybind")
        write(os.path.join(self.home, ".cache", "new"))
        write(os.path.join(self.stage, "usr", "lib", "changed"), "other bytes")
        os.remove(os.path.join(self.stage, "usr", "lib", "removed"))
        write(os.path.join(self.stage, "usr", "lib", "bad_hotkey.hotkey"))
        run = self.check("compare")
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        lib = os.path.join(self.stage, "usr", "lib")
        for line in ("  /tmp/x72/ (folder, 1 entry inside)", "  /tmp/zh_keybind (FIFO)",
                     "  %s/.cache/new (file)" % os.path.realpath(self.home),
                     "  %s/changed (file)" % lib, "  %s/removed" % lib, "  %s/bad_hotkey.hotkey (file)" % lib,
                     "  uncovered"):
            self.assertIn(line + "\n", run.stdout)
        for unchanged in ("/kept", "  covered\n", "/old"):
            self.assertNotIn(unchanged, run.stdout)
        self.assertFalse(os.path.exists(self.state), "a later compare must not reuse the snapshot")

    def test_work_in_progress_of_others_is_left_out(self):
        self.assertEqual(self.check("snapshot").returncode, 0)
        write("/tmp/going")
        write("/tmp/busy/log")

        def other_process():
            time.sleep(1)
            os.remove("/tmp/going")
            for n in range(12):  # written for six seconds, longer than the check's quiet time
                write("/tmp/busy/log", str(n))
                time.sleep(0.5)
            shutil.rmtree("/tmp/busy")

        other = threading.Thread(target=other_process)
        other.start()
        run = self.check("compare")
        other.join()
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_no_snapshot_fails(self):
        run = self.check("compare")
        self.assertEqual(run.returncode, 1)
        self.assertIn("no snapshot", run.stdout)


if __name__ == "__main__":
    if INSIDE not in os.environ:
        sys.exit(in_private_tmp())
    if os.environ[INSIDE] != identity("/tmp"):
        sys.exit("not in a /tmp of its own: the test would write into the machine's")
    unittest.main(verbosity=2)
