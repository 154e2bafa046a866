#!/usr/bin/env python3
"""A network PostScript printer made of Ghostscript, for tests.

Listens on ADDRESS:PORT; each connection is one job, piped into a fresh
Ghostscript running jobserver.ps inside a sandbox directory (its fonts/ and
Resource/ trees; file access is limited to it). The printer answers what the
job prints; an error prints the job's handler output and ends the job: the
printer closes its side of the connection and reads the rest of the job
without running it. Jobs that a correct startjob made permanent are kept and
replayed at every later start. Pages go to SANDBOX/jobs/<n>/page-<k>.<ext>.

With --plain it behaves as plain Ghostscript behind a network port does:
device patterns "%*%name" are not understood, and after a job's error the
connection stays open while the rest of the job is read and thrown away,
until the client closes it; the client sees the end of the answer only
through what the job's error handler prints.

Prints "ready ADDRESS" on standard output once it listens; ends on SIGTERM.
With --address auto it takes the first free address from 127.0.0.100 on, so
several test printers (and several test runs) can listen at once.
"""
import argparse
import glob
import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ACCEPTED = b"%%[ kit: startjob accepted ]%%"
# How long the rest of a job is read after the interpreter ended, at most.
FLUSH_SECONDS = 120


class Printer:
    def __init__(self, args):
        self.args = args
        self.sandbox = os.path.abspath(args.sandbox)
        for sub in ("fonts", "Resource/CMap", "Resource/CIDFont", "Resource/Font",
                    "jobs", "permanent"):
            os.makedirs(os.path.join(self.sandbox, sub), exist_ok=True)
        self.copy_system_resources()
        self.index = os.path.join(self.sandbox, "permanent", "index.ps")
        self.jobs = 0
        self.permanent = 0
        self.lock = threading.Lock()  # one job at a time, as on a printer

    def copy_system_resources(self):
        """Gives the sandbox's Resource tree a copy of Ghostscript's own
        resources (copies, not links: a job that writes a resource of the
        same name must change the sandbox only)."""
        found = sorted(glob.glob("/usr/share/ghostscript/*/Resource"))
        if not found:
            sys.exit("gsprinter: Ghostscript's Resource directory not found")
        shutil.copytree(found[-1], os.path.join(self.sandbox, "Resource"),
                        symlinks=False, dirs_exist_ok=True,
                        ignore=self.dangling_links)

    @staticmethod
    def dangling_links(directory, names):
        """Links whose target is not installed (Debian's CIDFSubst font
        belongs to a package that is only recommended) are left out, since
        copying one would fail and Ghostscript could not use it anyway."""
        return [name for name in names
                if os.path.islink(os.path.join(directory, name))
                and not os.path.exists(os.path.join(directory, name))]

    def ps_string(self, text):
        return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"

    def command(self, job_dir):
        permanent = self.index if os.path.exists(self.index) else ""
        out = os.path.join(job_dir, "page-%03d." + self.args.extension)
        return [
            "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dNOINTERPOLATE",
            "-r%d" % self.args.resolution, "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1",
            "-sDEVICE=" + self.args.device, "-sOutputFile=" + out,
            "--permit-file-all=" + self.sandbox + "/*",
            "--permit-file-all=fonts/*", "--permit-file-all=Resource/*",
            "-sGenericResourceDir=" + self.sandbox + "/Resource/",
            "-sKitPassword=" + self.args.password,
            "-sKitPermanent=" + permanent,
        ] + (["-dKitPlain"] if self.args.plain else []) + [
            os.path.join(HERE, "jobserver.ps"),
        ]

    def serve(self, conn):
        with self.lock:
            self.jobs += 1
            job_dir = os.path.join(self.sandbox, "jobs", "%04d" % self.jobs)
            os.makedirs(job_dir, exist_ok=True)
            transcript = []
            gs = subprocess.Popen(self.command(job_dir), cwd=self.sandbox,
                                  stdin=subprocess.PIPE, stdout=conn.fileno(),
                                  stderr=subprocess.PIPE)

            def feed():
                # Once the interpreter has ended (an error ends the job), the
                # rest of the job is read and dropped, so that the client's
                # writes do not fail and nothing it sent resets the connection.
                running = True
                try:
                    while True:
                        data = conn.recv(65536)
                        if not data:
                            break
                        if not running:
                            continue
                        transcript.append(data)
                        try:
                            gs.stdin.write(data)
                            gs.stdin.flush()
                        except (OSError, ValueError):
                            running = False
                except OSError:
                    pass
                try:
                    gs.stdin.close()
                except OSError:
                    pass

            feeder = threading.Thread(target=feed, daemon=True)
            feeder.start()
            errors = gs.stderr.read()
            gs.wait()
            if not self.args.plain:
                try:
                    conn.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
            feeder.join(timeout=FLUSH_SECONDS)
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            feeder.join(timeout=5)
            conn.close()
            with open(os.path.join(job_dir, "stderr.txt"), "wb") as log:
                log.write(errors)
            if ACCEPTED in errors:
                self.keep(b"".join(transcript))

    def keep(self, data):
        self.permanent += 1
        path = os.path.join(self.sandbox, "permanent", "job-%04d.ps" % self.permanent)
        with open(path, "wb") as f:
            f.write(data)
        with open(self.index, "a") as f:
            f.write(self.ps_string(path) + " kit$replay\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--address", default="auto")
    parser.add_argument("--port", type=int, default=9100)
    parser.add_argument("--sandbox", required=True)
    parser.add_argument("--password", default="0")
    parser.add_argument("--device", default="txtwrite")
    parser.add_argument("--extension", default="txt")
    parser.add_argument("--resolution", type=int, default=72)
    parser.add_argument("--plain", action="store_true",
                        help="plain Ghostscript: no %%*%% patterns, the connection kept open after an error")
    args = parser.parse_args()

    printer = Printer(args)
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if args.address == "auto":
        candidates = ["127.0.0.%d" % n for n in range(100, 250)]
    else:
        candidates = [args.address]
    for address in candidates:
        try:
            server.bind((address, args.port))
            break
        except OSError:
            continue
    else:
        sys.exit("gsprinter: no free address among " + ", ".join(candidates[:3]))
    server.listen(8)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    # A listener whose test died goes with it.
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(1)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    print("ready " + address, flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=printer.serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
