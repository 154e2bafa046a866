#!/usr/bin/env python3
"""A network PostScript printer made of Ghostscript, for tests.

Listens on ADDRESS:PORT; each connection is one job, piped into a fresh
Ghostscript running jobserver.ps inside a sandbox directory (its fonts/ and
Resource/ trees; file access is limited to it). The printer answers what the
job prints; an error prints the job's handler output and ends the job: the
printer closes its side of the connection and reads the rest of the job
without running it. Jobs that a correct startjob made permanent are kept and
replayed at every later start. Pages go to SANDBOX/jobs/<n>/page-<k>.<ext>.

Other kinds of printer, as users have them:
--plain       plain Ghostscript on a port, one `gs -` per connection behind
              a relay such as socat: gs's own startjob (false: there is no
              job server), no "%*%" device patterns; when gs ends (at the end
              of the input, or at its first error) the relay closes the
              connection, so that what the client still sends meets a closed
              connection.
--ctrl-d      a printer that ends each job at a Ctrl-D byte and answers a
              Ctrl-D when a job is done; after an error it throws the rest of
              the job away up to its Ctrl-D (or the end of the connection).
              Several jobs may follow on one connection.
--gs-jobserver  Ghostscript's own job server, `gs -dJOBSERVER -` per
              connection: it keeps its own error handler whatever a job puts
              into errordict; after gs has ended, the listener reads the rest
              of the connection and throws it away until the client closes.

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
        common = [
            "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dNOINTERPOLATE",
            "-r%d" % self.args.resolution, "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1",
            "-sDEVICE=" + self.args.device, "-sOutputFile=" + out,
            "--permit-file-all=" + self.sandbox + "/*",
            "--permit-file-all=fonts/*", "--permit-file-all=Resource/*",
            "-sGenericResourceDir=" + self.sandbox + "/Resource/",
        ]
        if self.args.plain:
            return common + ["-"]
        if self.args.gs_jobserver:
            return common + ["-dJOBSERVER", "-"]
        return common + [
            "-sKitPassword=" + self.args.password,
            "-sKitPermanent=" + permanent,
            os.path.join(HERE, "jobserver.ps"),
        ]

    def new_job(self):
        self.jobs += 1
        job_dir = os.path.join(self.sandbox, "jobs", "%04d" % self.jobs)
        os.makedirs(job_dir, exist_ok=True)
        return job_dir

    def start_gs(self, conn):
        """A Ghostscript for the next job; its output goes to the client."""
        job_dir = self.new_job()
        gs = subprocess.Popen(self.command(job_dir), cwd=self.sandbox,
                              stdin=subprocess.PIPE, stdout=conn.fileno(),
                              stderr=subprocess.PIPE)
        return gs, job_dir

    def end_gs(self, gs, job_dir, transcript, errors=None):
        """Waits for the job's Ghostscript; keeps a job that startjob made permanent."""
        try:
            gs.stdin.close()
        except OSError:
            pass
        if errors is None:
            errors = gs.stderr.read()
        gs.wait()
        with open(os.path.join(job_dir, "stderr.txt"), "wb") as log:
            log.write(errors)
        if ACCEPTED in errors:
            self.keep(b"".join(transcript))

    def serve(self, conn):
        with self.lock:
            try:
                if self.args.ctrl_d:
                    self.serve_ctrl_d(conn)
                else:
                    self.serve_one_job(conn)
            finally:
                conn.close()

    def serve_one_job(self, conn):
        gs, job_dir = self.start_gs(conn)
        transcript = []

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
        if self.args.plain:
            # A relay ends with gs: what the client still sends meets a
            # closed connection.
            self.shutdown(conn, socket.SHUT_RDWR)
        else:
            if not self.args.gs_jobserver:
                self.shutdown(conn, socket.SHUT_WR)
            feeder.join(timeout=FLUSH_SECONDS)
        self.shutdown(conn, socket.SHUT_RDWR)
        feeder.join(timeout=5)
        self.end_gs(gs, job_dir, transcript, errors)

    def serve_ctrl_d(self, conn):
        """Jobs end at Ctrl-D bytes (or the end of the connection); each runs
        in a Ghostscript of its own and is answered by a Ctrl-D when done."""
        gs = None
        job_dir = None
        transcript = []
        running = False

        def finish():
            nonlocal gs
            if gs is not None:
                self.end_gs(gs, job_dir, transcript)
                gs = None
                conn.sendall(b"\x04")

        try:
            while True:
                data = conn.recv(65536)
                if not data:
                    break
                while data:
                    part, ctrl_d, data = data.partition(b"\x04")
                    if part and gs is None:
                        gs, job_dir = self.start_gs(conn)
                        transcript = []
                        running = True
                    if part and running:
                        transcript.append(part)
                        try:
                            gs.stdin.write(part)
                            gs.stdin.flush()
                        except (OSError, ValueError):
                            running = False  # an error ended the job: skip to its Ctrl-D
                    if ctrl_d:
                        if gs is None:
                            conn.sendall(b"\x04")  # an empty job
                        finish()
            finish()
            self.shutdown(conn, socket.SHUT_WR)
        except OSError:
            if gs is not None:
                gs.kill()
                self.end_gs(gs, job_dir, transcript)

    @staticmethod
    def shutdown(conn, how):
        try:
            conn.shutdown(how)
        except OSError:
            pass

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
    kinds = parser.add_mutually_exclusive_group()
    kinds.add_argument("--plain", action="store_true",
                       help="plain Ghostscript behind a relay: its own startjob, closed after gs ends")
    kinds.add_argument("--ctrl-d", action="store_true",
                       help="a printer that ends each job and its answer with Ctrl-D")
    kinds.add_argument("--gs-jobserver", action="store_true",
                       help="gs -dJOBSERVER: its own error handler, kept open after gs ends")
    args = parser.parse_args()

    printer = Printer(args)
    if args.address == "auto":
        candidates = ["127.0.0.%d" % n for n in range(100, 250)]
    else:
        candidates = [args.address]
    for address in candidates:
        # With SO_REUSEADDR two listeners can both bind one address until
        # one of them listens; only a successful listen takes the address.
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            server.bind((address, args.port))
            server.listen(8)
            break
        except OSError:
            server.close()
            continue
    else:
        sys.exit("gsprinter: no free address among " + ", ".join(candidates[:3]))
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
