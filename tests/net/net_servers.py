#!/usr/bin/env python3
"""Small local servers for the network tests (127.0.0.1 only).

Modes:
  http / https  answer from a routes file (JSON: path -> {status, body_b64, type})
  smtp          a recording SMTP server, optionally offering STARTTLS
  hang          accepts connections and never answers
  many          several of the above in one process (one start of Python for a whole test
                program): each line read is a JSON object {"mode", "log", "routes", "starttls",
                "password"} that starts one more server, answered with its "PORT <n>" line
Every request or message is appended to the log file as one JSON line.
The chosen port is printed as "PORT <n>". The servers stop when the input closes.
"""
import argparse
import base64
import json
import socket
import socketserver
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

args = None
log_lock = threading.Lock()


def record(cfg, entry):
    with log_lock:
        with open(cfg.log, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")


def tls_context():
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    return ctx


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        cfg = self.server.cfg
        record(cfg, {"method": self.command, "path": self.path,
                "headers": {k.lower(): v for k, v in self.headers.items()},
                "body_b64": base64.b64encode(body).decode()})
        try:
            with open(cfg.routes, encoding="utf-8") as f:
                routes = json.load(f)
        except (OSError, ValueError):
            routes = {}
        route = routes.get(self.path.split("?")[0])
        if route is None:
            status, data, ctype = 404, b"not found", "text/plain"
        else:
            # A route may answer some requests differently: the first alternative whose
            # text is found in the request's body.
            for alt in route.get("when", []):
                if base64.b64decode(alt["contains_b64"]) in body:
                    route = dict(route, **alt)
                    break
            status = route.get("status", 200)
            data = base64.b64decode(route.get("body_b64", ""))
            ctype = route.get("type", "text/plain")
        if route and route.get("delay"):
            time.sleep(route["delay"])
        self.send_response(status)
        if route and route.get("location"):
            self.send_header("Location", route["location"])
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = answer
    do_POST = answer


class SmtpHandler(socketserver.StreamRequestHandler):
    def setup(self):
        super().setup()
        self.tls = False

    def send(self, line):
        self.wfile.write((line + "\r\n").encode())
        self.wfile.flush()

    def readline(self):
        line = self.rfile.readline()
        if not line:
            raise EOFError
        return line.decode("latin-1").rstrip("\r\n")

    def handle(self):
        cfg = self.server.cfg
        msg = {"tls": False, "auth": None, "from": None, "rcpts": [], "starttls_offered": False}
        try:
            self.send("220 localhost test SMTP")
            while True:
                line = self.readline()
                cmd = line[:4].upper()
                if cmd in ("EHLO", "HELO"):
                    caps = ["250-localhost"]
                    if cfg.starttls and not self.tls:
                        caps.append("250-STARTTLS")
                        msg["starttls_offered"] = True
                    caps.append("250-AUTH PLAIN LOGIN")
                    caps.append("250 8BITMIME")
                    for c in caps:
                        self.send(c)
                elif line.upper() == "STARTTLS":
                    self.send("220 ready")
                    conn = tls_context().wrap_socket(self.connection, server_side=True)
                    self.connection = conn
                    self.rfile = conn.makefile("rb")
                    self.wfile = conn.makefile("wb")
                    self.tls = True
                    msg["tls"] = True
                elif cmd == "AUTH":
                    parts = line.split()
                    if parts[1].upper() == "PLAIN":
                        token = parts[2] if len(parts) > 2 else None
                        if token is None:
                            self.send("334 ")
                            token = self.readline()
                        raw = base64.b64decode(token).split(b"\0")
                        user, pw = raw[1].decode(), raw[2].decode()
                    else:
                        self.send("334 VXNlcm5hbWU6")
                        user = base64.b64decode(self.readline()).decode()
                        self.send("334 UGFzc3dvcmQ6")
                        pw = base64.b64decode(self.readline()).decode()
                    if cfg.password and pw != cfg.password:
                        self.send("535 authentication failed")
                        continue
                    msg["auth"] = [user, pw]
                    self.send("235 ok")
                elif cmd == "MAIL":
                    msg["from"] = line[10:].strip()
                    self.send("250 ok")
                elif cmd == "RCPT":
                    rcpt = line[8:].strip()
                    if "recusado" in rcpt:
                        self.send("550 no such user")
                        continue
                    msg["rcpts"].append(rcpt)
                    self.send("250 ok")
                elif cmd == "DATA":
                    self.send("354 go ahead")
                    data = []
                    while True:
                        l = self.rfile.readline()
                        if l in (b".\r\n", b".\n"):
                            break
                        if l.startswith(b".."):
                            l = l[1:]
                        data.append(l)
                    msg["data_b64"] = base64.b64encode(b"".join(data)).decode()
                    record(cfg, dict(msg))
                    msg["rcpts"] = []
                    self.send("250 queued")
                elif cmd == "RSET":
                    msg["rcpts"] = []
                    self.send("250 ok")
                elif cmd == "NOOP":
                    self.send("250 ok")
                elif cmd == "QUIT":
                    self.send("221 bye")
                    return
                else:
                    self.send("502 unknown")
        except (EOFError, ConnectionError, ssl.SSLError, OSError):
            return


class HangHandler(socketserver.BaseRequestHandler):
    def handle(self):
        record(self.server.cfg, {"connected": True})
        time.sleep(600)


class QuickHTTPServer(ThreadingHTTPServer):
    """Binds without the reverse lookup of the host name, which can take seconds."""

    def server_bind(self):
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]


class ThreadingTCP(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(cfg):
    """Starts one server for `cfg` (mode, log, routes, starttls, password) on a thread of its
    own; its port."""
    if cfg.mode in ("http", "https"):
        server = QuickHTTPServer(("127.0.0.1", 0), Handler)
        server.daemon_threads = True
        if cfg.mode == "https":
            server.socket = tls_context().wrap_socket(server.socket, server_side=True)
    elif cfg.mode == "smtp":
        server = ThreadingTCP(("127.0.0.1", 0), SmtpHandler)
    elif cfg.mode == "hang":
        server = ThreadingTCP(("127.0.0.1", 0), HangHandler)
    else:
        raise ValueError("unknown mode " + cfg.mode)
    server.cfg = cfg
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument("mode")
    p.add_argument("--log", default="")
    p.add_argument("--routes", default="")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--starttls", action="store_true")
    p.add_argument("--password", default="")
    args = p.parse_args()
    if args.mode != "many":
        print("PORT %d" % serve(args), flush=True)
        sys.stdin.read()
        return
    for line in sys.stdin:
        if not line.strip():
            continue
        asked = json.loads(line)
        cfg = argparse.Namespace(mode=asked["mode"], log=asked["log"], routes=asked.get("routes", ""),
                                 starttls=bool(asked.get("starttls")), password=asked.get("password", ""))
        print("PORT %d" % serve(cfg), flush=True)


if __name__ == "__main__":
    main()
