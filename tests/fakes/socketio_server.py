#!/usr/bin/python3
"""A stand-in for the cloud event service, built on python-socketio.

Every event a client emits is handed to every connected client (the sender too), and an event that asks
for an acknowledgement is answered with {"relayed": name}. Events whose names start with "__" steer the
server from a test:
  __echo       acknowledges with the arguments it was given
  __emit       {"event", "data"}: the server itself emits data on event to everybody
  __ask        {"event", "data"}: the server emits to the sender asking for an acknowledgement, then
               emits the answer's arguments on "__answer"
  __raw        {"frames": [text, ...]}: writes the texts as raw WebSocket frames to the sender
  __hang       never answers
  __kick       drops the sender's namespace connection from the server side
  __drop_after_join  true/false: from now on the server closes every new connection's transport right
               after its namespace join

With --require-auth a client whose CONNECT carries no {"token": text} in its auth payload, or a token the
back office did not issue, is refused, as the event service refuses it. The issued tokens are the members
of the JSON object in the --tokens file, read again at every connection (the back office adds to it):
  {"<token>": {"scope": "terminal" | "service" | "display" | "pairing", "subject": text}}
A terminal or the back office ("service") hears and sends every event. A customer display hears only the
events named by its id (the subject), a pairing login only the event named by its code; neither may send.

Usage: socketio_server.py [--port N] [--ping-interval S] [--ping-timeout S] [--require-auth --tokens FILE]
Prints "PORT <n>" once it listens on 127.0.0.1.
"""
import argparse
import asyncio
import json
import os
import sys

import socketio
from aiohttp import web
from engineio import packet


SCOPES = ("terminal", "service", "display", "pairing")


class RawFrame:
    """Looks enough like an Engine.IO packet for the socket's writer, but sends its text unchanged."""

    packet_type = packet.MESSAGE

    def __init__(self, text):
        self.text = text
        self.data = text

    def encode(self, *args, **kwargs):
        return self.text


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--ping-interval", type=float, default=25)
    ap.add_argument("--ping-timeout", type=float, default=20)
    ap.add_argument("--require-auth", action="store_true")
    ap.add_argument("--tokens", default="")
    args = ap.parse_args()
    if args.require_auth and not args.tokens:
        ap.error("--require-auth needs --tokens")

    def issued(token):
        try:
            with open(args.tokens) as f:
                tokens = json.load(f)
        except (OSError, ValueError):
            return None
        grant = tokens.get(token) if isinstance(tokens, dict) else None
        return grant if isinstance(grant, dict) and grant.get("scope") in SCOPES else None

    # What each connection may do: send (terminals, the back office) or only hear its own event's name.
    senders = set()

    sio = socketio.AsyncServer(async_mode="aiohttp", cors_allowed_origins="*",
                               ping_interval=args.ping_interval, ping_timeout=args.ping_timeout)
    app = web.Application()
    sio.attach(app)

    @sio.event
    async def __echo(sid, *data):
        return data

    async def deliver(event, data):
        # Everyone who hears everything, and the display or pairing login named by the event.
        await sio.emit(event, data, room="all")
        await sio.emit(event, data, room="named:" + event)

    @sio.event
    async def __emit(sid, data):
        if sid in senders:
            await deliver(data["event"], data.get("data"))

    @sio.event
    async def __ask(sid, data):
        answer = await sio.call(data["event"], data.get("data"), to=sid, timeout=10)
        await sio.emit("__answer", answer, to=sid)

    @sio.event
    async def __raw(sid, data):
        eio_sid = sio.manager.eio_sid_from_sid(sid, "/")
        sock = sio.eio.sockets[eio_sid]
        for text in data["frames"]:
            await sock.queue.put(RawFrame(text))

    @sio.event
    async def __hang(sid, *data):
        await asyncio.sleep(3600)

    @sio.event
    async def __kick(sid, *data):
        await sio.disconnect(sid)

    drop_after_join = {"on": False}

    @sio.event
    async def __drop_after_join(sid, data):
        drop_after_join["on"] = bool(data)
        return True

    @sio.event
    async def connect(sid, environ, auth=None):
        if args.require_auth:
            token = auth.get("token") if isinstance(auth, dict) else None
            if not isinstance(token, str) or not token:
                raise socketio.exceptions.ConnectionRefusedError("authentication required")
            grant = issued(token)
            if grant is None:
                raise socketio.exceptions.ConnectionRefusedError("token not valid")
            if grant["scope"] in ("display", "pairing"):
                sio.enter_room(sid, "named:" + str(grant.get("subject", "")))
            else:
                senders.add(sid)
                sio.enter_room(sid, "all")
        else:
            senders.add(sid)
            sio.enter_room(sid, "all")
        if not drop_after_join["on"]:
            return

        async def later():
            await asyncio.sleep(0.02)
            try:
                await sio.eio.disconnect(sio.manager.eio_sid_from_sid(sid, "/"))
            except Exception:
                pass

        asyncio.get_running_loop().create_task(later())

    @sio.event
    async def disconnect(sid, *reason):
        senders.discard(sid)

    @sio.on("*")
    async def relay(event, sid, *data):
        if sid not in senders:
            return {"refused": event}
        await deliver(event, data[0] if len(data) == 1 else list(data))
        return {"relayed": event}

    async def start():
        runner = web.AppRunner(app)
        await runner.setup()
        site = web.TCPSite(runner, "127.0.0.1", args.port, reuse_address=True)
        await site.start()
        port = site._server.sockets[0].getsockname()[1]
        print("PORT %d" % port, flush=True)
        # Ends with the test: a closed stdin means the test process is gone.
        loop = asyncio.get_running_loop()
        await loop.run_in_executor(None, sys.stdin.read)
        os._exit(0)

    asyncio.run(start())


if __name__ == "__main__":
    main()
