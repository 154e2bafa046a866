"""A build whose fixed paths lie under a root of its own (the test build's
staging tree) refuses to install, and installs nothing."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from installroot import Report, install, installed_files  # noqa: E402

report = Report()
root = tempfile.mkdtemp(prefix="install-refused-")
try:
    r = install(sys.argv[1], root)
    report.check(r.returncode != 0 and "KIT_ROOT" in r.stderr and "make install" in r.stderr,
                 "the test build refuses to install, naming KIT_ROOT and 'make install'")
    leftover = installed_files(root)
    report.check(not leftover, "nothing installed%s" % ("" if not leftover else ": %s" % sorted(leftover)[:5]))
finally:
    shutil.rmtree(root)
report.finish()
