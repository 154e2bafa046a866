#!/usr/bin/env python3
"""sarvod end to end, inside a namespace with rpcbind and a /dev/log of our
own: the test catches the daemon's syslog datagrams, is the child subreaper
that sees the daemon's exit status, and starts servers of two kinds: the test
conversion server (behind a small shell wrapper) and shell-script servers."""

import ctypes
import os
import re
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SARVOD = os.environ["KIT_TARGET_sarvod"]
TESTSERVER = os.environ["KIT_TARGET_cs_testserver"]
PR_SET_CHILD_SUBREAPER = 36


class SyslogCatcher:
    """The datagram socket at /dev/log; collects what arrives."""

    def __init__(self, path="/dev/log"):
        if os.path.exists(path):
            os.unlink(path)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(path)
        os.chmod(path, 0o666)
        self.sock.settimeout(0.05)
        self.lines = []

    def drain(self):
        while True:
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                return
            self.lines.append(data.decode(errors="replace"))

    def wait_for(self, pattern, timeout=10.0, count=1):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.drain()
            found = [l for l in self.lines if re.search(pattern, l)]
            if len(found) >= count:
                return found
        raise AssertionError("no %d lines matching %r in %s" % (count, pattern, self.lines))

    def matching(self, pattern):
        self.drain()
        return [l for l in self.lines if re.search(pattern, l)]


def executable(path, text, mode=0o755):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def rpcinfo():
    return subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True, text=True).stdout


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie is not alive.
    with open("/proc/%d/stat" % pid) as f:
        return f.read().split(") ")[1][0] != "Z"


def reap_all():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class Sarvod(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "prctl")
        cls.log = SyslogCatcher()
        try:
            subprocess.run(["logger", "-u", "/dev/log", "catcher self-test"], check=True)
        except subprocess.CalledProcessError:
            subprocess.run(["logger", "catcher self-test"], check=True)
        cls.log.wait_for("catcher self-test")

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sarvod-")
        os.chmod(self.dir, 0o755)
        self.servers = os.path.join(self.dir, "servers")
        os.mkdir(self.servers, 0o755)
        self.conf = os.path.join(self.dir, "sarvo.conf")
        self.log.lines.clear()

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.dir])

    def write_conf(self, *lines):
        with open(self.conf, "w") as f:
            f.write("\n".join(lines) + "\n")

    def run_sarvod(self, *args, user=None):
        def drop():
            if user is not None:
                os.setgid(65534)
                os.setgroups([])
                os.setuid(65534)
        program = SARVOD
        if user is not None:
            # The build tree may lie where nobody may not go (root's home):
            # the unprivileged run takes a copy from the open scratch directory.
            program = os.path.join(self.dir, "sarvod")
            shutil.copy(SARVOD, program)
        return subprocess.run([program, *args], capture_output=True, text=True, timeout=20,
                              preexec_fn=drop)

    def daemon_pid(self):
        """The daemon, reparented to us once its parent exited."""
        self.log.wait_for(r"starting ")
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(") ", 1)[1].split()
                with open("/proc/%s/comm" % entry) as f:
                    comm = f.read().strip()
            except OSError:
                continue
            if comm == "sarvod" and int(fields[1]) == os.getpid():
                return int(entry)
        raise AssertionError("no daemon among our children")

    def started(self, name):
        return [int(m.group(1)) for l in self.log.matching(r"starting \S*/%s \(pid#" % name)
                for m in [re.search(r"pid#(\d+)", l)]]

    def test_supervision(self):
        executable(os.path.join(self.servers, "conv"),
                   "#!/bin/sh\nexec %s -v 31 -l %s/conv.log -n CONV\n" % (TESTSERVER, self.dir))
        executable(os.path.join(self.servers, "sleeper"), "#!/bin/sh\nexec sleep 1000\n")
        executable(os.path.join(self.servers, "loose"), "#!/bin/sh\nexec sleep 1000\n", 0o775)
        other = os.path.join(self.dir, "other")
        os.mkdir(other, 0o755)
        executable(os.path.join(other, "sleeper"), "#!/bin/sh\nexec sleep 999\n")
        self.write_conf("# servers", self.servers + " trailing words", "/no/such/dir", "", other)

        result = self.run_sarvod("-f", self.conf)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("loose", result.stderr)  # skipped: group-writable
        self.log.wait_for(r"starting \S*/conv \(pid#\d+\)")
        self.log.wait_for(r"starting \S*/sleeper \(pid#\d+\)")
        daemon = self.daemon_pid()
        self.assertEqual(len(self.started("sleeper")), 1)  # the first directory wins
        self.assertFalse(self.started("loose"))
        deadline = time.monotonic() + 10
        while "160002   31   udp" not in rpcinfo() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertIn("160002   31   udp", rpcinfo())

        # A killed server: its line, then a new start five seconds later.
        sleeper = self.started("sleeper")[0]
        killed_at = time.monotonic()
        os.kill(sleeper, signal.SIGKILL)
        self.log.wait_for(r'The process "\S*sleeper" has been killed by sig#9$|'
                          r'The process "\S*sleeper" has been killed by sig#9\b')
        self.log.wait_for(r"starting \S*/sleeper", count=2, timeout=8)
        pause = time.monotonic() - killed_at
        self.assertGreaterEqual(pause, 5.0)
        self.assertLessEqual(pause, 6.5)
        self.assertFalse(alive(sleeper))

        # SIGHUP after touching one server: only that one restarts.
        conv = self.started("conv")[0]
        sleeper = self.started("sleeper")[-1]
        os.utime(os.path.join(self.servers, "sleeper"))
        os.kill(daemon, signal.SIGHUP)
        self.log.wait_for(r"Got sig#1, restarting all CSes")
        self.log.wait_for(r"starting \S*/sleeper", count=3)
        self.log.wait_for(r"Died process\(pid: %d\) is not in sarvod's management" % sleeper)
        self.assertEqual(self.started("conv"), [conv])
        self.assertTrue(alive(conv))

        # SIGSTOP: reported, not restarted.
        os.kill(conv, signal.SIGSTOP)
        self.log.wait_for(r'The process "\S*conv" has been stopped by sig#19')
        time.sleep(0.5)
        self.assertEqual(self.started("conv"), [conv])
        os.kill(conv, signal.SIGCONT)

        # SIGTERM: every server gone, exit status 15.
        servers = [conv, self.started("sleeper")[-1]]
        os.kill(daemon, signal.SIGTERM)
        self.log.wait_for(r"Got sig#15, sending it to all CSes and exit")
        _, status = os.waitpid(daemon, 0)
        self.assertTrue(os.WIFEXITED(status))
        self.assertEqual(os.WEXITSTATUS(status), 15)
        deadline = time.monotonic() + 5
        while any(alive(p) for p in servers) and time.monotonic() < deadline:
            time.sleep(0.05)
            reap_all()
        self.assertFalse(any(alive(p) for p in servers))

    def test_bad_configuration_on_sighup_keeps_the_servers(self):
        executable(os.path.join(self.servers, "sleeper"), "#!/bin/sh\nexec sleep 1000\n")
        self.write_conf(self.servers)
        self.assertEqual(self.run_sarvod("-f", self.conf).returncode, 2)
        daemon = self.daemon_pid()
        sleeper = self.started("sleeper")[0]
        os.chmod(self.conf, 0)
        os.rename(self.conf, self.conf + ".gone")
        os.kill(daemon, signal.SIGHUP)
        self.log.wait_for(r"keeping the servers running")
        self.assertTrue(alive(sleeper))
        os.kill(daemon, signal.SIGTERM)
        _, status = os.waitpid(daemon, 0)
        self.assertEqual(os.WEXITSTATUS(status), 15)
        reap_all()

    def test_start_failures_exit_1(self):
        result = self.run_sarvod("-x")
        self.assertEqual(result.returncode, 1)
        self.assertIn("Usage: %s [-f conf_file]" % SARVOD, result.stderr)
        self.assertEqual(self.run_sarvod("-f", os.path.join(self.dir, "missing")).returncode, 1)
        # A FIFO is no configuration file: refused at once, never waited on.
        fifo = os.path.join(self.dir, "fifo")
        os.mkfifo(fifo)
        self.assertEqual(self.run_sarvod("-f", fifo).returncode, 1)
        closed = os.path.join(self.dir, "closed")
        os.mkdir(closed, 0o700)
        self.write_conf(closed)
        os.chmod(self.conf, 0o644)
        result = self.run_sarvod("-f", self.conf, user="nobody")
        self.assertEqual(result.returncode, 1, result.stderr)


def message_catalogue(path, translations):
    """A GNU message catalogue (.mo) of `translations`, laid out by hand:
    the magic, revision 0, the count, the two string tables (length and
    offset of each string, originals in sorted order) and no hash table."""
    entries = sorted([(b"", b"Content-Type: text/plain; charset=UTF-8\n")] +
                     [(k.encode(), v.encode()) for k, v in translations.items()])
    count = len(entries)
    originals_at = 28
    translations_at = originals_at + 8 * count
    strings_at = translations_at + 8 * count
    tables, strings = [b"", b""], b""
    for column in (0, 1):
        for entry in entries:
            text = entry[column]
            tables[column] += struct.pack("<II", len(text), strings_at + len(strings))
            strings += text + b"\0"
    header = struct.pack("<7I", 0x950412DE, 0, count, originals_at, translations_at, 0, strings_at)
    with open(path, "wb") as f:
        f.write(header + tables[0] + tables[1] + strings)


class SarvodLocale(unittest.TestCase):
    """The texts looked up in the catalogue follow the locale of the
    environment; the C locale keeps them as they stand."""

    def test_usage_text_is_looked_up_in_the_locale_of_the_environment(self):
        scratch = tempfile.mkdtemp(prefix="sarvod-nls-")
        try:
            catalogue = os.path.join(scratch, "messages.mo")
            message_catalogue(catalogue, {"Usage: %s [-f conf_file]\n": "Aufruf: %s [-f Datei]\n"})
            # The default text domain's catalogue directory, replaced inside
            # a mount namespace of this command's own.
            place = "/usr/share/locale/de/LC_MESSAGES"
            script = 'mount -t tmpfs tmpfs "$1" && cp "$2" "$1/" && shift 2 && exec "$@"'
            def run(env):
                return subprocess.run(
                    ["unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", script,
                     "sh", place, catalogue, SARVOD, "-x"],
                    capture_output=True, text=True, timeout=20, env=env)
            base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANGUAGE": "de"}
            translated = run(dict(base, LC_ALL="C.UTF-8"))
            self.assertEqual(translated.returncode, 1, translated.stderr)
            self.assertIn("Aufruf: %s [-f Datei]" % SARVOD, translated.stderr)
            plain = run(dict(base, LC_ALL="C"))
            self.assertEqual(plain.returncode, 1, plain.stderr)
            self.assertIn("Usage: %s [-f conf_file]" % SARVOD, plain.stderr)
        finally:
            subprocess.run(["rm", "-rf", scratch])


if __name__ == "__main__":
    unittest.main(verbosity=2)
