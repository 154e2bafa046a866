"""A scripted PostScript printer on 127.0.0.N:9100 for the natives' tests:
it answers the Ctrl-D probe as a printer without Ctrl-D, prints back the
tokens the download asks for after each item, ends a properties query with
"###", records every connection, and can go away (close the connection and
stop listening) once it has seen a given number of startjob prefixes. A
silent one answers only the probe and keeps a connection open after the
client's end of the job; an endless one answers a query with property lines
that never end, until the client closes; a hanging-up one closes each
connection at its first startjob without a word."""
import time
import re
import socket
import threading

PROBE = b"<04> cvn {(sane!) print flush} def\n\x04 flush"
TOKEN = re.compile(rb"\((%%\[ kit: item \d+ done \]%%)\) print flush\n")


def claim_address(first=2, last=250):
    """A socket bound to port 9100 of the first free 127.0.1.N, not yet
    listening: held, it keeps the address for the caller (connections to it
    are refused until it listens)."""
    for n in range(first, last):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            sock.bind(("127.0.1.%d" % n, 9100))
            return sock, "127.0.1.%d" % n
        except OSError:
            sock.close()
    raise RuntimeError("no free loopback address for a test printer")


class ScriptedPrinter:
    def __init__(self, close_after_startjobs=None, silent=False, endless=False, hang_up=False):
        self.close_after = close_after_startjobs
        self.silent = silent
        self.endless = endless
        self.hang_up = hang_up
        self.startjobs = 0
        self.connections = []
        self.lock = threading.Lock()
        self.server, self.address = claim_address()
        self.server.listen(8)
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while True:
            try:
                conn, _ = self.server.accept()
            except OSError:
                return
            self.serve(conn)

    def serve(self, conn):
        received = b""
        answered = 0
        conn.settimeout(10)
        try:
            while True:
                data = conn.recv(65536)
                if not data:
                    if self.silent:
                        time.sleep(10)  # nothing to say, even after the end of the job
                    break
                self.startjobs += data.count(b"startjob")
                received += data
                if self.hang_up and b"startjob" in received:
                    break
                reply = b""
                if PROBE in data:
                    reply += b"sane!"
                if self.silent:
                    if reply:
                        conn.sendall(reply)
                    continue
                tokens = TOKEN.findall(received)
                for token in tokens[answered:]:
                    reply += token
                answered = len(tokens)
                if received.endswith(b"(###) print flush\n"):
                    if self.endless:
                        self.stream_forever(conn)
                        break
                    reply += b"(4711)\n[\n]\n[\n]\n[\n]\n###"
                if reply:
                    conn.sendall(reply)
                if self.close_after and self.startjobs >= self.close_after:
                    self.server.close()  # gone: later connections are refused
                    break
        except OSError:
            pass
        conn.close()
        with self.lock:
            self.connections.append(received)

    def stream_forever(self, conn):
        line = b"[(KitEndless)(1)(9)]\n" * 3000
        try:
            while True:
                conn.sendall(line)
        except OSError:  # the client closed: it has had enough
            pass

    def sent(self):
        with self.lock:
            return b"".join(self.connections)

    def stop(self):
        self.server.close()
