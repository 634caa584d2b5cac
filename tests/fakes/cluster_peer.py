#!/usr/bin/python3
"""An outside peer of the cluster head, written from the link's description alone: it speaks the handshake
and the sealed frames with Python's own hmac, so what the head accepts or refuses is checked by a second
implementation. Prints one JSON object with what it saw, then exits.

Modes:
  listen   prove the key, then report every frame received for --seconds (each seal checked)
  nokey    say nothing for --seconds, then send unsealed frames as a peer without the key would
  wrongkey answer the challenge with --key (a wrong one), then send a frame sealed with it
  replay   prove the key, send two sealed PAYMENT_RECORD frames, then the first one again; then the first
           one once more on a new connection
  badjson  prove the key, then send a correctly sealed frame whose text is not JSON
"""
import argparse
import asyncio
import base64
import hashlib
import hmac
import json
import os
import sys

import websockets

LABEL_TERMINAL = b"vorn-cluster/1 terminal proof"
LABEL_HEAD = b"vorn-cluster/1 head proof"
LABEL_H2T = b"vorn-cluster/1 head-to-terminal"
LABEL_T2H = b"vorn-cluster/1 terminal-to-head"


def venue_key(text):
    t = text.replace("-", "").replace(" ", "").upper()
    return base64.b32decode(t)


def derive(key, label, nh, nt):
    return hmac.new(key, label + b"\0" + nh + nt, hashlib.sha256).digest()


class Session:
    def __init__(self, key, nh, nt):
        self.send_key = derive(key, LABEL_T2H, nh, nt)
        self.recv_key = derive(key, LABEL_H2T, nh, nt)
        self.send_seq = 0
        self.recv_seq = 0

    def seal_body(self, body):
        inner = body + ',"seq":%d}' % self.send_seq
        self.send_seq += 1
        mac = hmac.new(self.send_key, inner.encode(), hashlib.sha256).hexdigest()
        return '{"mac":"%s",%s' % (mac, inner)

    def seal(self, event, data):
        return self.seal_body('"event":' + json.dumps(event) + ',"data":' + json.dumps(data))

    def open(self, text):
        """The event name of a genuine next frame, or None."""
        if not text.startswith('{"mac":"') or text[72:74] != '",':
            return None
        inner = text[74:]
        want = hmac.new(self.recv_key, inner.encode(), hashlib.sha256).hexdigest()
        if not hmac.compare_digest(want, text[8:72]):
            return None
        frame = json.loads(text)
        if frame.get("seq") != self.recv_seq:
            return None
        self.recv_seq += 1
        return frame.get("event")


async def handshake(ws, key):
    challenge = json.loads(await ws.recv())
    nh = bytes.fromhex(challenge["data"]["nonce"])
    nt = os.urandom(32)
    proof = derive(key, LABEL_TERMINAL, nh, nt)
    await ws.send(json.dumps({"event": "AUTH_RESPONSE", "data": {"nonce": nt.hex(), "proof": proof.hex()}}))
    return nh, nt


async def collect(ws, seconds, session=None):
    """Frames received until the time is up or the head closes; their events, the close code."""
    events, bad = [], 0
    loop = asyncio.get_running_loop()
    end = loop.time() + seconds
    while True:
        left = end - loop.time()
        if left <= 0:
            return events, None, bad
        try:
            text = await asyncio.wait_for(ws.recv(), left)
        except asyncio.TimeoutError:
            return events, None, bad
        except websockets.ConnectionClosed as e:
            return events, e.code, bad
        if session is None:
            try:
                events.append(json.loads(text).get("event"))
            except ValueError:
                events.append("?")
            continue
        event = session.open(text)
        if event is None:
            bad += 1
        else:
            events.append(event)


async def send_quietly(ws, text):
    try:
        await ws.send(text)
        return True
    except websockets.ConnectionClosed:
        return False


async def proved(url, key):
    ws = await websockets.connect(url)
    nh, nt = await handshake(ws, key)
    accept = json.loads(await ws.recv())
    if accept.get("event") != "AUTH_ACCEPT":
        raise RuntimeError("not accepted")
    head_proof = bytes.fromhex(accept["data"]["proof"])
    if not hmac.compare_digest(head_proof, derive(key, LABEL_HEAD, nh, nt)):
        raise RuntimeError("the head did not prove the key")
    return ws, Session(key, nh, nt)


async def main(a):
    out = {"mode": a.mode}
    if a.mode == "listen":
        ws, s = await proved(a.url, venue_key(a.key))
        print("READY", flush=True)
        out["events"], out["closed"], out["bad"] = await collect(ws, a.seconds, s)
        await ws.close()
    elif a.mode == "nokey":
        async with websockets.connect(a.url) as ws:
            print("READY", flush=True)
            quiet, closed, _ = await collect(ws, a.seconds)
            out["events"] = quiet
            if closed is None:
                ticket = json.loads(a.ticket)
                sent = await send_quietly(ws, json.dumps({"event": a.event, "data": ticket}))
                sent = await send_quietly(ws, json.dumps({"event": "GET_ME_SHORT_ID", "data": {"RequestedAt": 5}})) and sent
                forged = '{"mac":"%s","event":"%s","data":%s,"seq":0}' % ("0" * 64, a.event, json.dumps(ticket))
                sent = await send_quietly(ws, forged) and sent
                # The head closes it on the first frame: the bound only ends a failing run.
                more, closed, _ = await collect(ws, 20.0)
                out["events"] += more
            out["closed"] = closed
    elif a.mode == "wrongkey":
        async with websockets.connect(a.url) as ws:
            key = venue_key(a.key)
            nh, nt = await handshake(ws, key)
            s = Session(key, nh, nt)
            await send_quietly(ws, s.seal(a.event, json.loads(a.ticket)))
            out["events"], out["closed"], _ = await collect(ws, a.seconds)
            out["events"].insert(0, "AUTH_CHALLENGE")
    elif a.mode == "replay":
        key = venue_key(a.key)
        payment = json.loads(a.payment)
        ws, s = await proved(a.url, key)
        payment["amount"] = 5.0
        first = s.seal("PAYMENT_RECORD", payment)
        payment["amount"] = 7.0
        second = s.seal("PAYMENT_RECORD", payment)
        await ws.send(first)
        await ws.send(second)
        await asyncio.sleep(0.5)
        await send_quietly(ws, first)
        _, out["closed"], _ = await collect(ws, a.seconds)
        ws2, _ = await proved(a.url, key)
        await send_quietly(ws2, first)
        _, out["closedAgain"], _ = await collect(ws2, a.seconds)
    elif a.mode == "badjson":
        ws, s = await proved(a.url, venue_key(a.key))
        await ws.send(s.seal_body('"event":"TICKET","data":{not json'))
        _, out["closed"], _ = await collect(ws, a.seconds)
    print(json.dumps(out), flush=True)


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--url", required=True)
    p.add_argument("--mode", required=True)
    p.add_argument("--key", default="")
    p.add_argument("--seconds", type=float, default=1.0)
    p.add_argument("--ticket", default="{}")
    p.add_argument("--event", default="TICKET")  # the record frame the ticket argument is sent as
    p.add_argument("--payment", default="{}")
    try:
        asyncio.run(main(p.parse_args()))
    except Exception as e:  # the test reads the reason
        print(json.dumps({"error": repr(e)}), flush=True)
        sys.exit(1)
