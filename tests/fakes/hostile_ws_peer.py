#!/usr/bin/python3
"""A WebSocket peer that breaks the rules a well-behaved client keeps, written on plain sockets so that it can
send what a WebSocket library never would. It talks to 127.0.0.1 only, stops by itself after --seconds or a
bounded number of bytes, and prints one JSON object with what happened.

Modes:
  bigframe  announce a text frame of --length bytes and stream at most --send bytes of it
  pings     send 125-byte pings as fast as the socket takes them and never read the answers
  mute      read nothing at all for --seconds (the head's frames pile up for it), then see whether it was closed
  frame     send the sealed frame whose body ("event":E,"data":D) is --body (PAD in it standing for --pad
            bytes of x), with --ask a short-number request behind it, then wait for the answer and the close;
            with --go it sends once a line comes on its input, and with --pause it then reads nothing for that
            long (a peer a loaded machine keeps from running), while what the head sent piles up for it
  flood     open --count connections at once; count those that got a challenge and those cut off
  hold      keep --count connections open without proving the key, from --spread source addresses
            (127.0.0.2 up, or from 127.0.0.N with --first N), opening a new one whenever the head ends one,
            until --seconds are up
The wait for the head's close ends when the close comes; its bound (--close-wait) only ends a failing run.
With --key the peer proves the venue key first (modes bigframe, pings, mute, frame).
With --serve it is a hostile cluster head instead: it listens on a free loopback port (printed as "PORT n"),
takes one terminal's upgrade and, in mode bigframe or pings, sends to it without any challenge.
With --serve and mode http it is a web server that answers one request with a body of no stated length
(with --chunked, in endless chunks of a megabyte), sent as fast as the client takes it, until --send bytes
or --seconds.
"""
import argparse
import base64
import hashlib
import json
import os
import select
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cluster_peer import LABEL_HEAD, LABEL_TERMINAL, Session, derive, venue_key  # noqa: E402


def upgrade(port, timeout=5.0, source=None):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0) if source else None)
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall(("GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (port, key)).encode())
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = s.recv(4096)
        if not chunk:
            raise RuntimeError("closed during the upgrade")
        head += chunk
    if b" 101 " not in head.split(b"\r\n")[0]:
        raise RuntimeError("upgrade refused")
    return s, head.split(b"\r\n\r\n", 1)[1]


def accept_one(a):
    """Listens on a free loopback port, answers one terminal's upgrade and returns its socket."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(a.seconds + 10)
    print("PORT %d" % server.getsockname()[1], flush=True)
    s, _ = server.accept()
    server.close()
    request = b""
    while b"\r\n\r\n" not in request:
        chunk = s.recv(4096)
        if not chunk:
            raise RuntimeError("closed during the upgrade")
        request += chunk
    key = ""
    for line in request.split(b"\r\n"):
        if line.lower().startswith(b"sec-websocket-key:"):
            key = line.split(b":", 1)[1].strip().decode()
    accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
    s.sendall(("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: %s\r\n\r\n" % accept).encode())
    return s


MASKED = True  # a client masks its frames; a head must not


def header(opcode, length):
    first = bytes([0x80 | opcode])
    bit = 0x80 if MASKED else 0
    if length < 126:
        h = first + bytes([bit | length])
    elif length < 65536:
        h = first + bytes([bit | 126]) + struct.pack("!H", length)
    else:
        h = first + bytes([bit | 127]) + struct.pack("!Q", length)
    return h + (b"\0\0\0\0" if MASKED else b"")  # a zero mask: the payload goes as it is


def frame(opcode, payload):
    return header(opcode, len(payload)) + payload


class Reader:
    def __init__(self, sock, pending=b""):
        self.sock, self.buf = sock, pending

    def _need(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError()
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def frame(self):
        """(opcode, payload) of the next frame; close frames answer (8, code)."""
        b0, b1 = self._need(2)
        n = b1 & 0x7F
        if n == 126:
            n = struct.unpack("!H", self._need(2))[0]
        elif n == 127:
            n = struct.unpack("!Q", self._need(8))[0]
        payload = self._need(n)
        op = b0 & 0x0F
        if op == 8:
            return 8, struct.unpack("!H", payload[:2])[0] if len(payload) >= 2 else 1005
        return op, payload

    def text(self):
        while True:
            op, payload = self.frame()
            if op == 1:
                return payload.decode()
            if op == 8:
                raise EOFError()


def closed_code(reader, seconds):
    """The close code the peer receives within `seconds` in all (None: still open, 1006: cut without one); a
    head that goes on sending (the answers to a flood of pings) does not keep the wait going."""
    end = time.monotonic() + seconds
    try:
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return None
            reader.sock.settimeout(left)
            op, payload = reader.frame()
            if op == 8:
                return payload
    except socket.timeout:
        return None
    except (EOFError, OSError):
        return 1006


def prove(sock, reader, key_text):
    key = venue_key(key_text)
    challenge = json.loads(reader.text())
    nh = bytes.fromhex(challenge["data"]["nonce"])
    nt = os.urandom(32)
    proof = derive(key, LABEL_TERMINAL, nh, nt)
    answer = json.dumps({"event": "AUTH_RESPONSE", "data": {"nonce": nt.hex(), "proof": proof.hex()}})
    sock.sendall(frame(1, answer.encode()))
    accept = json.loads(reader.text())
    if accept.get("event") != "AUTH_ACCEPT" or bytes.fromhex(accept["data"]["proof"]) != derive(key, LABEL_HEAD, nh, nt):
        raise RuntimeError("not accepted")
    return Session(key, nh, nt)


def send_until_closed(sock, data, deadline):
    """Sends `data`; False when the other side ended the connection or the time is up first."""
    view = memoryview(data)
    while view:
        if time.monotonic() > deadline:
            return False
        _, writable, _ = select.select([], [sock], [], 0.05)
        if not writable:
            continue
        try:
            n = sock.send(view)
        except OSError:
            return False
        view = view[n:]
    return True


def hold(a, deadline):
    """Keeps --count unproved connections open, replacing each one the head ends, until the deadline."""
    sources = ["127.0.0.%d" % (a.first + i % a.spread) for i in range(a.count)]
    socks = {}  # socket -> index of its source
    opened = ended = failed = 0

    def open_one(i):
        nonlocal opened, failed
        try:
            s, _ = upgrade(a.port, timeout=1.0, source=sources[i])
            s.setblocking(False)
            socks[s] = i
            opened += 1
        except (OSError, RuntimeError):
            failed += 1

    for i in range(a.count):
        open_one(i)
    print("READY", flush=True)
    while time.monotonic() < deadline:
        if not socks:
            for i in range(a.count):
                open_one(i)
            time.sleep(0.01)
            continue
        readable, _, _ = select.select(list(socks), [], [], 0.05)
        for s in readable:
            try:
                gone = not s.recv(65536)
            except BlockingIOError:
                continue
            except OSError:
                gone = True
            if gone:
                i = socks.pop(s)
                s.close()
                ended += 1
                open_one(i)
    for s in socks:
        s.close()
    return {"opened": opened, "ended": ended, "failed": failed}


def serve_http(a, deadline):
    """Answers one request with an endless body, as fast as the client reads it."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(a.seconds + 10)
    print("PORT %d" % server.getsockname()[1], flush=True)
    s, _ = server.accept()
    server.close()
    request = b""
    while b"\r\n\r\n" not in request:
        chunk = s.recv(4096)
        if not chunk:
            break
        request += chunk
    if a.chunked:
        s.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n[\r\n")
    else:
        s.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[")
    s.setblocking(False)
    chunk, sent, ok = b" " * (1 << 20), 0, True
    if a.chunked:
        chunk = b"%x\r\n" % len(chunk) + chunk + b"\r\n"
    while ok and sent < a.send:
        ok = send_until_closed(s, chunk, deadline)
        sent += len(chunk) if ok else 0
    s.close()
    return {"sent": sent, "cut": not ok and time.monotonic() < deadline}


def main(a):
    out = {"mode": a.mode}
    deadline = time.monotonic() + a.seconds
    if a.mode == "hold":
        out.update(hold(a, deadline))
        print(json.dumps(out), flush=True)
        return
    if a.mode == "http":
        out.update(serve_http(a, deadline))
        print(json.dumps(out), flush=True)
        return
    if a.mode == "flood":
        socks, challenged, cut = [], 0, 0
        for _ in range(a.count):
            try:
                s, pending = upgrade(a.port)
                socks.append((s, pending))
            except (OSError, RuntimeError):
                cut += 1
        for s, pending in socks:
            try:
                s.settimeout(1.0)
                Reader(s, pending).text()
                challenged += 1
            except (OSError, EOFError, ValueError):
                cut += 1
        out["challenged"], out["cut"] = challenged, cut
        for s, _ in socks:
            s.close()
        print(json.dumps(out), flush=True)
        return
    if a.serve:
        global MASKED
        MASKED = False
        sock, pending = accept_one(a), b""
    else:
        sock, pending = upgrade(a.port)
    # A small receive window: what the head sends piles up on its side, not in this socket. A peer that
    # pauses keeps the usual one, which does not grow while it reads nothing, so that it reads at loopback
    # speed afterwards (a window made small never opens again).
    if not a.pause:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    reader = Reader(sock, pending)
    session = prove(sock, reader, a.key) if a.key and not a.serve else None
    if not session and not a.serve:
        reader.text()  # the challenge
    print("READY", flush=True)
    sock.setblocking(False)
    if a.mode == "bigframe":
        sent = 0
        ok = send_until_closed(sock, header(1, a.length), deadline)
        chunk = b" " * (1 << 20)
        while ok and sent < a.send:
            ok = send_until_closed(sock, chunk, deadline)
            sent += len(chunk) if ok else 0
        out["sent"] = sent
    elif a.mode == "pings":
        ping = frame(9, b"p" * 125) * 64
        sent = 0
        while sent < a.send and send_until_closed(sock, ping, deadline):
            sent += len(ping)
        out["sent"] = sent
    elif a.mode == "mute":
        time.sleep(max(0.0, deadline - time.monotonic()))
    elif a.mode == "frame":
        if a.go:
            sys.stdin.readline()
        body = a.body.replace("PAD", "x" * a.pad) if a.pad else a.body
        send_until_closed(sock, frame(1, session.seal_body(body).encode()), deadline)
        if a.ask:
            ask = '"event":"GET_ME_SHORT_ID","data":{"RequestedAt":7}'
            send_until_closed(sock, frame(1, session.seal_body(ask).encode()), deadline)
        time.sleep(a.pause)
    sock.setblocking(True)
    if a.mode == "frame" and a.ask:
        # Whether the head read on past the frame: it answers the short-number request behind it.
        out["answered"] = False
        sock.settimeout(max(0.5, deadline - time.monotonic()))
        try:
            while not out["answered"]:
                out["answered"] = session.open(reader.text()) == "GET_ME_SHORT_ID_RESPONSE"
        except (OSError, EOFError, ValueError):
            pass
    out["closed"] = closed_code(reader, a.close_wait if a.mode != "mute" else 2.0)
    sock.close()
    print(json.dumps(out), flush=True)


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--serve", action="store_true")
    p.add_argument("--mode", required=True)
    p.add_argument("--key", default="")
    p.add_argument("--seconds", type=float, default=3.0)
    p.add_argument("--length", type=int, default=1 << 30)
    p.add_argument("--send", type=int, default=256 << 20)
    p.add_argument("--count", type=int, default=100)
    p.add_argument("--spread", type=int, default=1)
    p.add_argument("--body", default="")
    p.add_argument("--chunked", action="store_true")
    p.add_argument("--first", type=int, default=2)
    p.add_argument("--pad", type=int, default=0)  # frame: the text PAD in --body stands for this many x
    p.add_argument("--ask", action="store_true")  # frame: ask for a short number behind it
    p.add_argument("--go", action="store_true")
    p.add_argument("--pause", type=float, default=0.0)
    p.add_argument("--close-wait", type=float, default=30.0)
    try:
        main(p.parse_args())
    except Exception as e:  # the test reads the reason
        print(json.dumps({"error": repr(e)}), flush=True)
        sys.exit(1)
