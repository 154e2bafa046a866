"""A scripted PostScript printer on 127.0.0.N:9100 for the natives' tests:
it answers the Ctrl-D probe as a printer without Ctrl-D, prints back the
tokens the download asks for after each item, ends a properties query with
"###", records every connection, and can close a connection once it has
seen a given number of startjob prefixes (a printer that goes away)."""
import re
import socket
import threading

PROBE = b"<04> cvn {(sane!) print flush} def\n\x04 flush"
TOKEN = re.compile(rb"\((%%\[ kit: item \d+ done \]%%)\) print flush\n")


class ScriptedPrinter:
    def __init__(self, address, close_after_startjobs=None):
        self.address = address
        self.close_after = close_after_startjobs
        self.connections = []
        self.lock = threading.Lock()
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind((address, 9100))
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
                    break
                received += data
                reply = b""
                if PROBE in data:
                    reply += b"sane!"
                tokens = TOKEN.findall(received)
                for token in tokens[answered:]:
                    reply += token
                answered = len(tokens)
                if received.endswith(b"(###) print flush\n"):
                    reply += b"(4711)\n[\n]\n[\n]\n[\n]\n###"
                if reply:
                    conn.sendall(reply)
                if self.close_after and received.count(b"startjob") >= self.close_after:
                    break
        except OSError:
            pass
        conn.close()
        with self.lock:
            self.connections.append(received)

    def sent(self):
        with self.lock:
            return b"".join(self.connections)

    def stop(self):
        self.server.close()
