#!/usr/bin/env python3
"""Load and fault benchmark of corvantis-server.

load:  200 uploads of different sizes (0 to 4,000 findings) sent 200 at a
       time; every one must be answered 201 and be found through the API with
       its counts. Prints the uploads per second.
crash: uploads from 32 threads while the server is killed with SIGKILL
       partway through, then a restart: every upload that was answered 201
       must still be there, and the database must pass its integrity check.

Usage: bench/server_load.py [--server build-server/corvantis-server] [--db URL]
Without --db each phase uses a fresh SQLite file in a temporary directory.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

SEVERITIES = ["critical", "warning", "info"]
TYPES = ["Information Expert", "Low Coupling", "High Cohesion", "Controller", "Polymorphism",
         "Protected Variations", "Pure Fabrication"]


def body(project, findings, rng):
    violations = []
    for i in range(findings):
        violations.append({"file": f"src/C{i % 50}.java", "line": i + 1, "class": f"com.x.C{i % 50}",
                           "type": rng.choice(TYPES), "message": "m" * rng.randint(10, 200),
                           "severity": rng.choice(SEVERITIES), "metric": i})
    classes = {f"com.x.C{i}": {"name": f"C{i}", "file": f"src/C{i}.java", "package": "com.x", "methods": 3,
                               "fields": 1, "cbo": 2, "lcom": 0.5, "lines": 40, "violations": 0}
               for i in range(min(findings, 50))}
    return {"projectName": project, "smellCount": len(violations), "patternsDetected": 0,
            "smells": sorted({v["type"] for v in violations}), "patterns": [], "suggestions": [],
            "violations": violations, "classStats": classes, "patternSuggestions": [], "aiValidated": False,
            "aiModel": "", "classDiagram": "classDiagram\n  class A", "classesAnalyzed": len(classes),
            "filesWithIssues": min(findings, 50)}


def request(url, token, path, data=None, timeout=60):
    req = urllib.request.Request(url + path, data=data, headers={"X-API-Key": token,
                                                                  "Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as res:
            return res.status, res.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


class Server:
    def __init__(self, binary, db):
        self.proc = subprocess.Popen([binary, "serve", "--listen", "127.0.0.1:0", "--db", db],
                                     stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        line = self.proc.stderr.readline()
        m = re.search(r"Listening on (http://\S+)", line)
        if not m:
            raise SystemExit(f"server did not start: {line}")
        self.url = m.group(1)
        # Drain the request log so the server never blocks on a full pipe.
        threading.Thread(target=lambda: [None for _ in self.proc.stderr], daemon=True).start()

    def stop(self, sig):
        self.proc.send_signal(sig)
        return self.proc.wait()


def token(binary, db, profile):
    out = subprocess.run([binary, "token", "create", "--profile", profile, "--db", db],
                         check=True, capture_output=True, text=True)
    return out.stdout.strip()


def load(binary, db):
    tok = token(binary, db, "bench")
    server = Server(binary, db)
    rng = random.Random(7)
    sizes = [rng.choice([0, 10, 100, 1000, 4000]) for _ in range(200)]
    payloads = [json.dumps(body(f"p{i % 10}", n, rng)).encode() for i, n in enumerate(sizes)]
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=200) as pool:
        results = list(pool.map(lambda p: request(server.url, tok, "/api/v1/analyses", p), payloads))
    took = time.monotonic() - start
    bad = [s for s, _ in results if s != 201]
    ids = {json.loads(b)["id"]: i for (s, b), i in zip(results, range(len(results))) if s == 201}
    mismatched = 0
    for p in range(10):
        _, listing = request(server.url, tok, f"/api/v1/projects/p{p}/analyses")
        for a in json.loads(listing)["analyses"]:
            i = ids.pop(a["id"], None)
            if i is None or a["smellCount"] != sizes[i] or sum(a["bySeverity"].values()) != sizes[i]:
                mismatched += 1
    server.stop(signal.SIGTERM)
    total_mb = sum(len(p) for p in payloads) / 2**20
    print(f"load: {len(payloads)} uploads ({total_mb:.1f} MiB) in {took:.2f} s = "
          f"{len(payloads) / took:.1f} uploads/s; refused {len(bad)}, missing {len(ids)}, "
          f"counts wrong {mismatched}")
    return not bad and not ids and not mismatched


def crash(binary, db, sqlite_path):
    tok = token(binary, db, "bench")
    server = Server(binary, db)
    rng = random.Random(11)
    payloads = [json.dumps(body("crash", rng.choice([10, 500, 2000]), rng)).encode() for _ in range(64)]
    acked, failed, lock = [], 0, threading.Lock()
    stop = threading.Event()

    def worker(k):
        nonlocal failed
        while not stop.is_set():
            try:
                status, reply = request(server.url, tok, "/api/v1/analyses", payloads[k % len(payloads)], timeout=10)
            except OSError:
                with lock:
                    failed += 1
                continue
            if status == 201:
                with lock:
                    acked.append(json.loads(reply)["id"])

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(32)]
    for t in threads:
        t.start()
    time.sleep(1.5)
    server.stop(signal.SIGKILL)
    stop.set()
    for t in threads:
        t.join()

    integrity = "skipped"
    if sqlite_path and shutil.which("sqlite3"):
        integrity = subprocess.run(["sqlite3", sqlite_path, "PRAGMA integrity_check"], capture_output=True,
                                   text=True).stdout.strip()
    server = Server(binary, db)
    missing = [i for i in acked if request(server.url, tok, f"/api/v1/analyses/{i}")[0] != 200]
    server.stop(signal.SIGTERM)
    print(f"crash: {len(acked)} uploads acknowledged before SIGKILL, {failed} requests refused or cut off; after the restart "
          f"{len(acked) - len(missing)} of {len(acked)} found; integrity check: {integrity}")
    return not missing and integrity in ("ok", "skipped")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default="build-server/corvantis-server")
    ap.add_argument("--db")
    args = ap.parse_args()
    binary = os.path.abspath(args.server)
    ok = True
    for phase in (load, crash):
        tmp = tempfile.mkdtemp(prefix="corvantis-bench-")
        try:
            path = os.path.join(tmp, "results.db")
            db = args.db or "sqlite://" + path
            if phase is load:
                ok &= phase(binary, db)
            else:
                ok &= phase(binary, db, None if args.db else path)
        finally:
            shutil.rmtree(tmp)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
