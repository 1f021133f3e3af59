#!/usr/bin/env python3
"""An hour of two runs of the program on one settings file, data folder and
working directory, compressed: each "minute" is one autosave tick of each run,
sent at once instead of every 60 s. Between ticks the researcher changes the
board now and then, and every few minutes one run ends (Exit answered Ok,
SIGTERM, SIGINT or kill -9) and a new run starts in its place. At the end both
quit, and the folders kept aside are counted.

The runs are the window the program makes (its main window, end signals and
boxes, answered as a researcher answers them), driven line by line through the
child mode of tst_tworuns:

    bench/two_run_hour.py build-test/tests/tst_tworuns [--minutes 60] [--seed 1]
"""
import argparse
import hashlib
import os
import random
import signal
import subprocess
import sys
import tempfile

GRAPHS = ["Petersen", "paw", "C5", "C6", "K4", "K5", "P5", "star5", "diamond", "2K2", "C4", "P4"]
INVARIANTS = ["ORDER", "SIZE"]
KEPT = "Quelvan session kept "


class Run:
    def __init__(self, program, env):
        self.child = subprocess.Popen([program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL)
        self.wait_for(b"started")

    def wait_for(self, answer):
        while True:
            line = self.child.stdout.readline()
            if not line:
                raise RuntimeError("the run ended before it said " + answer.decode())
            if line.rstrip(b"\n") == answer:
                return

    def send(self, command, answer):
        self.child.stdin.write(command.encode() + b"\n")
        self.child.stdin.flush()
        self.wait_for(answer.encode())

    def end(self, how):
        if how == "quit":
            self.send("quit", "quitting")
        else:
            self.child.send_signal({"term": signal.SIGTERM, "int": signal.SIGINT, "kill": signal.SIGKILL}[how])
        self.child.wait(timeout=300)


def kept_folders(root):
    found = []
    for path, dirs, _ in os.walk(root):
        for name in dirs:
            if name.startswith(KEPT):
                found.append(os.path.join(path, name))
    return sorted(found)


def session_of(folder):
    digest = hashlib.sha256()
    for name in (".qvnpb", ".qvngr"):
        try:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
        except OSError:
            data = b""
        if name == ".qvngr":
            # The graph without its change counter and layout: order and matrix.
            lines = data.split(b"\n")
            data = lines[0] + b"\n" + (lines[-1] if len(lines) > 2 else b"")
        digest.update(data + b"\0")
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--minutes", type=int, default=60)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    top = tempfile.mkdtemp(prefix="two-run-hour-")
    w1 = os.path.join(top, "W1")
    os.makedirs(w1)
    env = dict(os.environ)
    env.update({"QVN_TWORUNS_STORE": os.path.join(top, "store"), "XDG_DATA_HOME": os.path.join(top, "data"),
                "QT_QPA_PLATFORM": "offscreen"})
    counts = {"starts": 2, "quit": 0, "term": 0, "int": 0, "kill": 0, "ticks": 0, "edits": 0}
    runs = [Run(args.program, env)]
    runs[0].send("wd " + w1, "chosen")
    runs[0].send("reload 1", "clicked")
    runs.append(Run(args.program, env))
    for minute in range(args.minutes):
        for run in rng.sample(runs, 2):
            if rng.random() < 0.3:
                run.send("put %s %s %d" % (rng.choice(INVARIANTS), rng.choice(GRAPHS), minute), "put")
                counts["edits"] += 1
            run.send("tick", "ticked")
            counts["ticks"] += 1
        if minute % 4 == 3:
            which = rng.randrange(2)
            how = rng.choice(["quit", "quit", "term", "int", "kill"])
            runs[which].end(how)
            counts[how] += 1
            runs[which] = Run(args.program, env)
            counts["starts"] += 1
    for run in runs:
        run.end("quit")
        counts["quit"] += 1
    data = os.path.join(top, "data")
    kept = kept_folders(w1) + kept_folders(data)
    nested = [k for k in kept if KEPT in os.path.dirname(k)]
    sessions = {}
    for folder in kept:
        sessions.setdefault(session_of(folder), []).append(folder)
    twice = sum(len(v) - 1 for v in sessions.values())
    current = session_of(w1)
    print(" ".join("%s=%d" % kv for kv in counts.items()))
    print("kept folders: %d (nested: %d, same session as another kept folder: %d, same session as the one "
          "kept in the working directory: %d)" % (len(kept), len(nested), twice, len(sessions.get(current, []))))
    print("in", top)


if __name__ == "__main__":
    sys.exit(main())
