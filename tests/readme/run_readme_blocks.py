#!/usr/bin/python3
"""Runs the README's blocks for the terminals beside the till, the kiosk and the customer display as a user
pastes them, in a fresh home folder, against the programs of a build tree.

Each block runs with bash in the source tree, as written, with three changes: HOME is a new empty folder (so
every "~/.local/share/..." data folder is fresh), the README's fixed ports (8711 the simulator, 8712 the event
server, 3456 the cluster head) become free ones (parallel runs on one machine), and `./run` uses the build
tree given (VORN_RUN_BUILD_DIR: it builds and installs nothing). The windows are offscreen and every address
is on loopback.

Usage: run_readme_blocks.py --build DIR [--readme README.md]
Exits 0 when every block did what the README says of it; otherwise prints what did not happen.
"""
import argparse
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def free_ports(n):
    """n distinct free ports: all held open while they are picked."""
    held = []
    try:
        for _ in range(n):
            s = socket.socket()
            s.bind(("127.0.0.1", 0))
            held.append(s)
        return [str(s.getsockname()[1]) for s in held]
    finally:
        for s in held:
            s.close()


def sections(readme):
    """The fenced blocks of each "## " section, in order."""
    out, title, block = {}, None, None
    for line in open(readme, encoding="utf-8"):
        if block is not None:
            if line.startswith("```"):
                out.setdefault(title, []).append("".join(block))
                block = None
            else:
                block.append(line)
        elif line.startswith("## "):
            title = line[3:].strip()
        elif line.startswith("```"):
            block = []
    return out


class Failed(Exception):
    pass


class Runner:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.fresh_ports()
        self.started = []

    def fresh_ports(self):
        # New ones for each scenario: the last one's servers may still be letting go of theirs.
        self.ports = dict(zip(("8711", "8712", "3456"), free_ports(3)))  # (process, log path) of every block started in the background

    def text(self, block):
        block = re.sub(r"\b(8711|8712|3456)\b", lambda m: self.ports[m.group(1)], block)  # one pass
        return block.replace("build/release/", self.build + "/")

    def env(self, home):
        env = dict(os.environ)
        for name in ("VORN_SERVER", "VORN_EVENT_SERVER", "VORN_DATA_DIR", "VORN_SIM_PORT", "VORN_EVENT_PORT",
                     "VORN_CUSTOMER_DISPLAY", "VORN_LOG_QUIET", "VORN_DISPLAY_DATA_DIR"):
            env.pop(name, None)
        env.update({"HOME": home, "VORN_RUN_BUILD_DIR": self.build, "QT_QPA_PLATFORM": "offscreen",
                    "VORN_LOOPBACK_ONLY": "1", "VORN_CLUSTER_PORT": self.ports["3456"]})
        return env

    def start(self, block, home, name):
        """A block that ends in `./run`: started in a process group of its own, its output in a file."""
        log = os.path.join(home, name + ".log")
        p = subprocess.Popen(["bash", "-c", "set -e\n" + self.text(block)], cwd=SOURCE, env=self.env(home),
                             stdout=open(log, "w"), stderr=subprocess.STDOUT, start_new_session=True)
        self.started.append((p, log))
        return p, log

    def run(self, block, home):
        """A block that ends by itself: its output."""
        r = subprocess.run(["bash", "-c", "set -e\n" + self.text(block)], cwd=SOURCE, env=self.env(home),
                           capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise Failed("block failed (%d):\n%s\n%s%s" % (r.returncode, block, r.stdout, r.stderr))
        return r.stdout

    @staticmethod
    def wait_for(log, pattern, seconds=60, process=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            text = open(log, encoding="utf-8", errors="replace").read()
            m = re.search(pattern, text)
            if m:
                return m
            if process is not None and process.poll() is not None:
                break
            time.sleep(0.1)
        raise Failed("%s: no %r in\n%s" % (log, pattern, open(log, encoding="utf-8", errors="replace").read()[-4000:]))

    def stop(self):
        for p, _ in reversed(self.started):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p, _ in self.started:
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait(5)
        self.started = []


def post(url, body):
    req = urllib.request.Request(url, data=json.dumps(body).encode(), headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return r.status, json.load(r)
    except urllib.error.HTTPError as e:
        return e.code, json.load(e)


def pos_started(runner, log, process):
    # The program's own log line once its window is up, pointed at the first ./run's simulator.
    runner.wait_for(log, r"started; server http://127\.0\.0\.1:%s" % runner.ports["8711"], 60, process)


def the_vorn_of(run_process):
    """The POS a ./run started: the process named vorn below it."""
    parents = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            stat = open("/proc/%s/stat" % pid).read()
            exe = os.path.basename(os.readlink("/proc/%s/exe" % pid))
        except OSError:
            continue
        parents[int(pid)] = (int(stat.rsplit(")", 1)[1].split()[1]), exe)
    for pid, (_, exe) in parents.items():
        up = pid
        for _ in range(8):
            up = parents.get(up, (0, ""))[0]
            if up == run_process.pid:
                if exe == "vorn":
                    return pid
                break
            if up <= 1:
                break
    return None


def flavours(runner, blocks, kiosk):
    home = tempfile.mkdtemp(prefix="vorn-readme-")
    till_block, kds_block, online_block, push_block = blocks[0], blocks[1], blocks[2], blocks[5]
    till, till_log = runner.start(till_block, home, "till")
    runner.wait_for(till_log, r"back-office simulator: http://127\.0\.0\.1:%s" % runner.ports["8711"], 60, till)
    runner.wait_for(till_log, r"event server: http://127\.0\.0\.1:%s" % runner.ports["8712"], 60, till)
    pos_started(runner, till_log, till)
    sim = "http://127.0.0.1:" + runner.ports["8711"]

    started = {}
    for name, block, flavour in (("kds", kds_block, "KDS"), ("online", online_block, "VORN_ONLINE_ORDERING"),
                                 ("kiosk", kiosk, "KIOSK")):
        p, log = runner.start(block, home, name)
        runner.wait_for(log, r"started by another \./run", 30, p)
        pos_started(runner, log, p)
        folder = os.path.join(home, ".local/share/vorn-" + name)
        settings = json.load(open(os.path.join(folder, "settings.json")))
        got = settings["SELECTED_FLAVOR"]
        got = got["v"] if isinstance(got, dict) else got
        if got != flavour:
            raise Failed("%s: the flavour in its folder is %r" % (name, got))
        started[name] = p

    # The pairing route takes only a code a login page shows.
    status, answer = post(sim + "/demo/pair", {"code": "0000"})
    if status != 404:
        raise Failed("a code no page shows was answered %d %s" % (status, answer))

    # The push names the station once it is registered as "Online" (as its terminal page does).
    token = json.load(open(os.path.join(SOURCE, "tools/backoffice-sim/fixtures/session/account.json")))["token"]
    req = urllib.request.Request(sim + "/api/terminal", data=json.dumps({"name": "Online", "user_id": 42, "device_id": "readme"}).encode(),
                                 headers={"Content-Type": "application/json", "Authorization": "Bearer " + token})
    registered = json.load(urllib.request.urlopen(req, timeout=10))
    if not registered.get("status") or registered["data"].get("short_code") in (None, "", "F", "K"):
        raise Failed("registering Online: %s" % registered)
    pushed = json.loads(runner.run(push_block, home))
    if not pushed.get("status") or not pushed.get("events"):
        raise Failed("the online-order push answered %s" % pushed)

    # The till's ./run ends with its own POS, though other programs of the same path still run, and its
    # simulator goes with it.
    pos = the_vorn_of(till)
    if pos is None:
        raise Failed("no POS under the till's ./run")
    os.kill(pos, signal.SIGTERM)
    try:
        till.wait(20)
    except subprocess.TimeoutExpired:
        raise Failed("the till's ./run did not end with its POS")
    if any(p.poll() is not None for p in started.values()):
        raise Failed("a terminal beside the till ended with it")
    try:
        urllib.request.urlopen(sim + "/api/ping_me", timeout=3)
        raise Failed("the simulator outlived its ./run")
    except OSError:
        pass
    runner.stop()


def linked(runner, blocks, kds_block):
    runner.fresh_ports()
    home = tempfile.mkdtemp(prefix="vorn-readme-")
    head_block, key_block = blocks[3], blocks[4]
    till, log = runner.start(head_block, home, "head")
    pos_started(runner, log, till)
    head_settings = os.path.join(home, ".local/share/vorn-demo/settings.json")
    end = time.monotonic() + 30
    while "CLUSTER_KEY" not in json.load(open(head_settings)):
        if time.monotonic() > end:
            raise Failed("the head made no venue key")
        time.sleep(0.2)
    # The kitchen display's folder as its block makes it, then the key block, then its ./run line.
    setup = [l for l in kds_block.splitlines() if not l.rstrip().endswith("./run")]
    start = [l for l in kds_block.splitlines() if l.rstrip().endswith("./run")]
    runner.run("\n".join(setup), home)
    runner.run(key_block, home)
    mine = json.load(open(os.path.join(home, ".local/share/vorn-kds/settings.json")))
    head = json.load(open(head_settings))
    if mine["CLUSTER_KEY"] != head["CLUSTER_KEY"] or not mine["LOCAL_SYNC"]["v"] or mine["SELECTED_FLAVOR"]["v"] != "KDS":
        raise Failed("the member's settings: %s" % sorted(mine))
    p, kds_log = runner.start("\n".join(start), home, "member")
    pos_started(runner, kds_log, p)
    runner.stop()


def display(runner, side, blocks):
    # Paired by ./run.
    runner.fresh_ports()
    home = tempfile.mkdtemp(prefix="vorn-readme-")
    till, log = runner.start(blocks[0], home, "display-till")
    runner.wait_for(log, r"customer display: id [0-9a-f]{32}", 60, till)
    runner.wait_for(log, r"started; server http://127\.0\.0\.1:\d+", 60, till)
    runner.wait_for(log, r"joined the event server at", 30, till)
    runner.stop()
    # By hand, beside the till's ./run of fixed ports.
    runner.fresh_ports()
    home = tempfile.mkdtemp(prefix="vorn-readme-")
    till, log = runner.start(side[0], home, "till")
    pos_started(runner, log, till)
    shown, shown_log = runner.start(blocks[1], home, "display")
    runner.wait_for(shown_log, r"joined the event server at http://127\.0\.0\.1:%s" % runner.ports["8712"], 30, shown)
    if os.stat(os.path.join(home, "display-token")).st_mode & 0o077:
        raise Failed("the display's token file is readable by others")
    runner.stop()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--readme", default=os.path.join(SOURCE, "README.md"))
    args = ap.parse_args()
    found = sections(args.readme)
    side = found.get("A kitchen display and an online station beside the till", [])
    kiosk = found.get("The self-ordering kiosk", [])
    shown = found.get("The customer display", [])
    if len(side) != 6 or len(kiosk) != 1 or len(shown) != 2:
        print("the README's blocks moved: %d beside the till, %d kiosk, %d display" % (len(side), len(kiosk), len(shown)))
        return 1
    runner = Runner(args.build)
    try:
        flavours(runner, side, kiosk[0])
        linked(runner, side, side[1])
        display(runner, side, shown)
    except Failed as e:
        print(e)
        return 1
    finally:
        runner.stop()
    print("every block ran as the README says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
