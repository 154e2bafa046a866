#!/usr/bin/env python3
"""brovel end to end: a fake install tree with a recording browser, a HOME
of its own, a gencat catalogue, and an Xvfb server of the test's own (with a
/tmp of its own) for the session client."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testing"))
from private_mount import seen_at  # noqa: E402

BROVEL = os.environ["KIT_TARGET_brovel"]
PROBE = os.environ["KIT_TARGET_brovel_session_probe"]

# The browser stand-in: records its working directory, arguments and
# environment, then waits for BROVEL_HOLD to appear (bounded) or sleeps
# BROVEL_SLEEP seconds.
RECORDER = """#!/bin/sh
{ pwd; for a in "$@"; do printf '%s\\n' "$a"; done; } > "$BROVEL_RECORD.args"
env > "$BROVEL_RECORD.env"
if [ -n "$BROVEL_HOLD" ]; then
  i=0
  while [ ! -e "$BROVEL_HOLD" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done
fi
if [ -n "$BROVEL_SLEEP" ]; then sleep "$BROVEL_SLEEP"; fi
"""

CATALOGUE = """$set 10
2 Fehler:
4 nicht erreichbar
"""


def free_display_number():
    # A server with a /tmp of its own (as ours) shows only in the abstract
    # socket names of /proc/net/unix.
    with open("/proc/net/unix") as f:
        sockets = f.read()
    for n in range(500, 600):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n) \
                and "@/tmp/.X11-unix/X%d\n" % n not in sockets:
            return n
    raise RuntimeError("no free display number")


class Launcher(unittest.TestCase):
    def setUp(self):
        self.base = tempfile.mkdtemp(prefix="brovel-e2e-")
        self.home = os.path.join(self.base, "inst")
        self.user = os.path.join(self.base, "user")
        self.record = os.path.join(self.base, "record")
        os.makedirs(self.user)
        for lang in ("C", "de"):
            os.makedirs(os.path.join(self.home, "lib/locale", lang, "app-defaults"))
            os.makedirs(os.path.join(self.home, "lib/locale", lang, "brovel"))
            open(os.path.join(self.home, "lib/locale", lang, "app-defaults/brovel.cfg"), "w").close()
            with open(os.path.join(self.home, "lib/locale", lang, "brovel/bookmark.htm"), "wb") as f:
                f.write(b"<html>\xff bookmarks of " + lang.encode() + b"</html>\n")
        msg = os.path.join(self.base, "brovel.msg")
        with open(msg, "w") as f:
            f.write(CATALOGUE)
        subprocess.run(["gencat", os.path.join(self.home, "lib/locale/de/app-defaults/brovel.cat"), msg],
                       check=True)
        shutil.copy2(BROVEL, os.path.join(self.home, "brovel"))
        self.browser = os.path.join(self.home, ".brovel.bin")
        with open(self.browser, "w") as f:
            f.write(RECORDER)
        os.chmod(self.browser, 0o755)

    def tearDown(self):
        shutil.rmtree(self.base, ignore_errors=True)

    def env(self, **extra):
        env = {"PATH": "/usr/bin:/bin", "HOME": self.user, "BROVEL_RECORD": self.record}
        env.update({k: v for k, v in extra.items() if v is not None})
        return env

    def run_brovel(self, args, env, program=None):
        return subprocess.run([program or os.path.join(self.home, "brovel")] + args, env=env,
                              capture_output=True, text=True, timeout=60)

    def recorded(self):
        with open(self.record + ".args") as f:
            lines = f.read().split("\n")[:-1]
        with open(self.record + ".env") as f:
            env = dict(line.split("=", 1) for line in f.read().split("\n") if "=" in line)
        return lines[0], lines[1:], env

    def test_browser_gets_its_arguments_environment_and_directory(self):
        result = self.run_brovel(["new()", "-display", "host:0", "-no-session-management"],
                                 self.env(CLASSPATH="/a"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        cwd, args, env = self.recorded()
        self.assertEqual(os.path.realpath(cwd), os.path.realpath(self.home))
        self.assertEqual(args, ["new", "-display", "host:0", "-xrm",
                                "*appDir: %s/lib/locale/C/brovel" % self.home, "-xrm",
                                "*XmFileSelectionBox.pathMode: XmPATH_MODE_FULL"])
        self.assertEqual(env["DISPLAY"], "host:0")
        self.assertEqual(env["CLASSPATH"], self.home + "/java:/a")
        self.assertEqual(env["MOZILLA_HOME"], self.home)
        self.assertEqual(env["BROVEL_HOME"], self.home)
        self.assertEqual(env["BV_NETHELP_PATH"], self.home + "/lib/locale/C")
        self.assertEqual(env["XFILESEARCHPATH"], self.home + "/lib/locale/%L/%T/%N")
        self.assertEqual(env["XKEYSYMB"], self.home + "/XKeysymDB")
        self.assertEqual(env["XAUTHORITY"], self.user + "/.Xauthority")
        self.assertEqual((env["LANG"], env["LC_ALL"]), ("C", "C"))
        self.assertRegex(env["release"], r"^\d+\.\d$")
        with open(os.path.join(self.user, ".brovel/bookmarks.html"), "rb") as f:
            self.assertEqual(f.read(), b"<html>\xff bookmarks of C</html>\n")

    def test_started_through_a_link_in_path(self):
        bin_dir = os.path.join(self.base, "bin")
        os.makedirs(bin_dir)
        os.symlink(os.path.join("..", "inst", "brovel"), os.path.join(bin_dir, "brovel"))
        env = self.env(DISPLAY="host:0")
        env["PATH"] = bin_dir + ":/usr/bin:/bin"
        result = self.run_brovel(["-no-session-management"], env, program="brovel")
        self.assertEqual(result.returncode, 0, result.stderr)
        cwd, _, _ = self.recorded()
        self.assertEqual(os.path.realpath(cwd), os.path.realpath(self.home))

    def test_missing_browser(self):
        os.unlink(self.browser)
        result = self.run_brovel(["-no-session-management"], self.env(DISPLAY="host:0"))
        self.assertEqual(result.returncode, 0)
        self.assertIn("Error: %s/.brovel.bin not accessable: No such file or directory\n" % self.home,
                      result.stderr)

    def test_catalogue_texts(self):
        os.unlink(self.browser)
        result = self.run_brovel(["-no-session-management"], self.env(DISPLAY="host:0", LANG="de"))
        self.assertIn("Fehler: %s/.brovel.bin nicht erreichbar: No such file or directory\n" % self.home,
                      result.stderr)

    def test_no_display(self):
        result = self.run_brovel(["-no-session-management", "-display"], self.env())
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, "Error: DISPLAY environment variable not set\n")
        _, _, env = self.recorded()
        self.assertNotIn("DISPLAY", env)

    def test_no_session_management_makes_no_x_connection(self):
        # No server listens on this display: a client that tries to connect
        # says so before the browser (sleeping a second) ends.
        display = ":%d" % free_display_number()
        quiet = self.run_brovel(["-no-session-management"], self.env(DISPLAY=display, BROVEL_SLEEP="1"))
        self.assertEqual(quiet.returncode, 0)
        self.assertNotIn("display", quiet.stderr.lower())
        control = self.run_brovel([], self.env(DISPLAY=display, BROVEL_SLEEP="1"))
        self.assertIn("Can't open display", control.stderr)

    def test_session_client_records_the_restart_command(self):
        read_fd, write_fd = os.pipe()
        tmp = os.path.join(self.base, "tmp")
        os.makedirs(tmp)
        os.chmod(tmp, 0o1777)
        # The X server keeps its lock file and socket folder in a /tmp of its
        # own; clients reach it through its abstract socket.
        xvfb = subprocess.Popen(seen_at(tmp, "/tmp") + ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp",
                                                      "-screen", "0", "640x480x8"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        try:
            with os.fdopen(read_fd) as f:
                number = f.readline().strip()
            self.assertTrue(number.isdigit(), "Xvfb did not start")
            display = ":" + number
            hold = os.path.join(self.base, "hold")
            launcher = subprocess.Popen(
                [os.path.join(self.home, "brovel"), "-geometry", "800x600", "-session-management"],
                env=self.env(DISPLAY=display, BROVEL_HOLD=hold),
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            try:
                probe = subprocess.run([PROBE], env={"DISPLAY": display}, capture_output=True,
                                       text=True, timeout=30)
            finally:
                open(hold, "w").close()
                out, err = launcher.communicate(timeout=30)
            self.assertEqual(probe.returncode, 0, probe.stderr + err)
            self.assertEqual(probe.stdout.split("\n")[:-1],
                             [self.home + "/brovel", "-geometry", "800x600", "-session-management"])
            self.assertEqual(launcher.returncode, 0)
            _, args, _ = self.recorded()
            self.assertNotIn("-session-management", args)
        finally:
            xvfb.terminate()
            xvfb.wait(timeout=30)


if __name__ == "__main__":
    unittest.main(verbosity=2)
