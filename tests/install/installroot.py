"""What the installed-tree tests share: a scratch root with an install in
it, and the report of their checks."""
import os
import subprocess
import sys


class Report:
    def __init__(self):
        self.passed = 0
        self.failures = []

    def check(self, cond, what):
        print(("ok   " if cond else "FAIL ") + what)
        if cond:
            self.passed += 1
        else:
            self.failures.append(what)
        return cond

    def finish(self):
        print("%d passed, %d failed" % (self.passed, len(self.failures)))
        sys.exit(1 if self.failures else 0)


def install(build, root):
    """cmake --install of a build into root (DESTDIR) with the prefix "/"."""
    return subprocess.run(["cmake", "--install", build, "--prefix", "/"], capture_output=True,
                          text=True, env=dict(os.environ, DESTDIR=root))


def installed_files(root):
    found = set()
    for dirpath, _, files in os.walk(root):
        for f in files:
            found.add(os.path.relpath(os.path.join(dirpath, f), root))
    return found
