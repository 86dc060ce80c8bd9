#!/usr/bin/env python3
"""Load figures of twofold-platform against hostile and busy peers (measured, not pass/fail).

Starts its own server on a free loopback port in a temporary data folder, then runs one or more scenarios:
  flood   one request with 1.2 million header lines; the server's resident memory before, at peak and after
  slow    200 slow peers held for 10 s (a header byte every 2 s, idle keep-alives, slow bodies) while /health is
          asked every 100 ms on a fresh connection; its latency
  joins   32 keep-alive connections sending signed joins at 100 per second in all for 10 s; their latency

Usage: python3 tools/server_load.py --exe build/release/server/twofold-platform [flood] [slow] [joins]
"""
import argparse
import hashlib
import hmac
import http.client
import json
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def rss_kib(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


class Server:
    def __init__(self, exe):
        self.exe = exe
        self.folder = tempfile.mkdtemp(prefix="twofold-load-")
        self.data = os.path.join(self.folder, "data")
        self.proc = subprocess.Popen([exe, "serve", "--data-dir", self.data, "--listen", "127.0.0.1:0"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        match = re.search(r":(\d+)\s*$", line)
        if not match:
            raise SystemExit(f"server did not start: {line!r}")
        self.port = int(match.group(1))
        with open(os.path.join(self.data, "signing-secret")) as f:
            self.secret = f.read().strip()

    def add_player(self, name, coins=100):
        out = subprocess.run([self.exe, "add-player", name, "--coins", str(coins), "--data-dir", self.data],
                             capture_output=True, text=True, check=True)
        return out.stdout.strip().splitlines()[-1]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def health_ms(port, timeout=5.0):
    start = time.monotonic()
    try:
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
        conn.request("GET", "/health")
        ok = conn.getresponse().status == 200
        conn.close()
    except OSError:
        ok = False
    return (time.monotonic() - start) * 1000.0, ok


def flood(server, lines=1_200_000):
    pid = server.proc.pid
    before = rss_kib(pid)
    peak = [before]
    done = threading.Event()

    def sample():
        while not done.is_set():
            peak[0] = max(peak[0], rss_kib(pid))
            time.sleep(0.01)

    sampler = threading.Thread(target=sample)
    sampler.start()
    sock = socket.create_connection(("127.0.0.1", server.port))
    sock.settimeout(30)
    sent_lines = 0
    answer = b""
    try:
        sock.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n")
        chunk = b"".join(b"X-Flood-%d: y\r\n" % i for i in range(10000))
        while sent_lines < lines:
            sock.sendall(chunk)
            sent_lines += 10000
        sock.sendall(b"\r\n")
    except OSError:
        pass  # the server answered 431 and closed while we were still sending
    try:
        answer = sock.recv(4096)
    except OSError:
        pass
    sock.close()
    time.sleep(0.5)
    done.set()
    sampler.join()
    after = rss_kib(pid)
    status = answer.split(b"\r\n", 1)[0].decode(errors="replace") if answer else "(connection reset before the answer was read)"
    print(f"flood: sent {sent_lines} header lines before the server closed; answer: {status}")
    print(f"flood: server RSS before {before / 1024:.1f} MB, peak {peak[0] / 1024:.1f} MB, after {after / 1024:.1f} MB, "
          f"VmHWM {rss_kib(pid, 'VmHWM') / 1024:.1f} MB")
    latency, ok = health_ms(server.port)
    print(f"flood: /health afterwards {'answered' if ok else 'FAILED'} in {latency:.1f} ms")


def slow(server, clients=200, seconds=10.0):
    stop = threading.Event()
    socks = []
    for i in range(clients):
        s = socket.create_connection(("127.0.0.1", server.port))
        kind = i % 3
        if kind == 0:  # idle keep-alive after one answered request
            s.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n")
        elif kind == 2:  # a body that comes a byte at a time
            s.sendall(b"POST /game_item HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 5000\r\n\r\n")
        socks.append((kind, s))

    def trickle():
        header = b"GET /health HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"s" * 10000
        position = 0
        while not stop.wait(2.0):  # one byte every 2 s on each slow peer
            for kind, s in socks:
                if kind == 0:
                    continue
                try:
                    s.sendall(header[position:position + 1] if kind == 1 else b" ")
                except OSError:
                    pass
            position += 1

    feeder = threading.Thread(target=trickle)
    feeder.start()
    latencies, failures = [], 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        latency, ok = health_ms(server.port)
        latencies.append(latency)
        failures += 0 if ok else 1
        time.sleep(0.1)
    stop.set()
    feeder.join()
    open_at_end = 0
    for _, s in socks:
        s.setblocking(False)
        try:
            while s.recv(65536):  # an answer that was never read; closed when the read ends with b""
                pass
        except BlockingIOError:
            open_at_end += 1
        except OSError:
            pass
        s.close()
    print(f"slow: {clients} slow peers for {seconds:.0f} s; /health asked {len(latencies)} times, {failures} failed; "
          f"median {statistics.median(latencies):.1f} ms, p99 {percentile(latencies, 0.99):.1f} ms, "
          f"max {max(latencies):.1f} ms; {open_at_end} slow connections still open at the end")


def joins(server, connections=32, rate=100.0, seconds=10.0):
    token = server.add_player("load", 100)
    config = json.dumps({"coin": 100, "config": {"Collection": {"PlayerData": {"SkinIDs": [0], "Exp": 40}}}})
    latencies, failures, lock = [], [0], threading.Lock()
    interval = connections / rate
    start = time.monotonic() + 0.2

    def worker(index):
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        due = start + index * (1.0 / rate)
        while due < start + seconds:
            time.sleep(max(0.0, due - time.monotonic()))
            timestamp = str(int(time.time()))
            signature = hmac.new(server.secret.encode(), timestamp.encode(), hashlib.sha256).hexdigest()
            headers = {"Authorization": "Bearer " + token, "Content-Type": "application/json",
                       "x-zenko-request-timestamp": timestamp, "x-zenko-signature": signature}
            began = time.monotonic()
            try:
                conn.request("POST", "/game/join/twofold", body=config, headers=headers)
                response = conn.getresponse()
                response.read()
                ok = response.status == 200
            except OSError:
                ok = False
                conn.close()
                conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
            with lock:
                latencies.append((time.monotonic() - began) * 1000.0)
                failures[0] += 0 if ok else 1
            due += interval

    threads = [threading.Thread(target=worker, args=(i,)) for i in range(connections)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(f"joins: {connections} connections, {len(latencies)} joins in {seconds:.0f} s ({len(latencies) / seconds:.0f}/s), "
          f"{failures[0]} failed; median {statistics.median(latencies):.2f} ms, p99 {percentile(latencies, 0.99):.2f} ms, "
          f"max {max(latencies):.2f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", required=True, help="the twofold-platform executable")
    parser.add_argument("scenarios", nargs="*", default=["flood", "slow", "joins"], choices=["flood", "slow", "joins"])
    args = parser.parse_args()
    for scenario in args.scenarios:
        server = Server(args.exe)  # a fresh server each, so one scenario's memory does not colour the next
        try:
            {"flood": flood, "slow": slow, "joins": joins}[scenario](server)
        finally:
            server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
