#!/usr/bin/env python3
"""Every engine library exports `cm_methods` alone and records libmrv.so as
needed, so two engines in one server cannot bind to each other."""
import os
import subprocess
import sys

ENGINES = ["pelsan", "zhuyin", "hanja", "kanji", "unicode", "gavrel", "harkin"]


def main():
    failures = 0
    for name in ENGINES:
        path = os.environ["KIT_TARGET_xim_" + name]
        nm = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True,
                            text=True).stdout
        exported = sorted(line.split()[-1] for line in nm.splitlines() if line.strip())
        dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
        if exported != ["cm_methods"]:
            print("%s exports %s" % (name, exported))
            failures += 1
        if "[libmrv.so]" not in dynamic:
            print("%s does not record libmrv.so" % name)
            failures += 1
    print("%d passed, %d failed" % (len(ENGINES) * 2 - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
