"""A directory of the shared staging tree seen privately: programs run in a
mount namespace of their own in which the directory shows a scratch copy, so
that what a test writes there never reaches the tests that run beside it."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "testing"))
from private_mount import seen_at  # noqa: E402


class PrivateDir:
    def __init__(self, target, scratch):
        """target: the staged directory; scratch: a new directory that starts
        as a copy of it (or empty when target does not exist)."""
        self.target = target
        self.scratch = scratch
        if os.path.isdir(target):
            shutil.copytree(target, scratch)
        else:
            os.makedirs(scratch)

    @staticmethod
    def possible():
        """Whether wrapper() can work here. Root needs only a mount namespace;
        anyone else needs a user namespace, which the kernel refuses to a
        process in a chroot (and some machines switch off)."""
        if os.geteuid() == 0:
            return True
        probe = subprocess.run(["unshare", "--mount", "--map-root-user", "true"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return probe.returncode == 0

    def write(self, name, text):
        with open(os.path.join(self.scratch, name), "w") as out:
            out.write(text)

    def path(self, name):
        """The path of a file as the programs see it."""
        return os.path.join(self.target, name)

    def wrapper(self):
        """The command prefix that runs a program with the scratch copy in place.
        A failed mount exits 99 before the program starts."""
        return seen_at(self.scratch, self.target)
