#!/usr/bin/env python3
"""An hour of two (or three) runs of the program on one settings file, data
folder and working directory, compressed: each "minute" is one autosave tick of
each run, sent at once instead of every 60 s. Between ticks the researcher
changes the board now and then, and every few minutes one run ends (Exit
answered Ok, SIGTERM, SIGINT or kill -9) and a new run starts in its place;
now and then a run is stopped (SIGSTOP) in the middle of a tick for a few
seconds while the others go on, and a folder kept aside is reopened as working
directory (its question answered Yes). At the end every run quits, and the
folders kept aside are counted, with the sessions lost: the session each run
held when it quit or was ended by a signal, and the last one it autosaved
before a kill -9, that no folder holds any more and that no later start
brought back nor a folder reopened opened (the researcher went on from
those). With --wds N, now and then a run chooses one of N working
directories, answering the question about the session found there Yes or No;
every start's warning is read, and a folder it names that a run still holds
(a live folder) is counted. With --disks (root), each working directory is a
small file system of its own that now and then fills up, turns read-only,
and takes files again; a run is now and then killed between the two files of
a save that changed only its graph; and a folder kept aside is reopened by
any run, the one that writes where the session is kept or not. With
--unlockable, .qvnplace in the per-user folder now and then turns into a
folder, so that no run can lock it, and back. A start that brings back the
session another open run saved last without a word of another run on its log
(by its first tick) is counted ("silent"), as is a live folder named; either
fails the seed as a lost session does. The longest
wait for a tick's or a choice's answer (the window held, plus the pipe) is
given too.

The runs are the window the program makes (its main window, end signals and
boxes, answered as a researcher answers them), driven line by line through the
child mode of tst_tworuns:

    bench/two_run_hour.py build-test/tests/tst_tworuns [--minutes 60] [--seed 1] [--runs 3]

Many seeds at once, each in a process of its own:

    bench/two_run_hour.py build-test/tests/tst_tworuns --disks --wds 3 --minutes 16 --runs 0 --seeds 1-300 --jobs 3
"""
import argparse
import base64
import fcntl
import hashlib
import itertools
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

GRAPHS = ["Petersen", "paw", "C5", "C6", "K4", "K5", "P5", "star5", "diamond", "2K2", "C4", "P4"]
INVARIANTS = ["ORDER", "SIZE"]
KEPT = "Quelvan session kept "
# Linux's lock of an open file description, asked (fcntl.h).
F_OFD_GETLK = getattr(fcntl, "F_OFD_GETLK", 36)


class RunEnded(RuntimeError):
    """A run ended before it answered."""


class Run:
    def __init__(self, program, env):
        # Standard error always kept: a run that ends unasked says why there.
        self.errors = tempfile.TemporaryFile()
        self.child = subprocess.Popen([program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=self.errors)
        self.fields = {}
        # The session of the run's last autosave (or of its start).
        self.saved = None
        self.wait_for(b"started")
        self.saved = self.session()
        # What its start brought back: a later start that brings back the
        # same save from where the session is kept takes nothing of this run's.
        self.brought = self.saved

    def wait_for(self, answer):
        fields = {}
        while True:
            line = self.child.stdout.readline()
            if not line:
                raise self.ended_unasked("before it said " + answer.decode())
            line = line.rstrip(b"\n")
            if line == answer:
                self.fields = fields
                return
            name, _, value = line.partition(b"=")
            if value:
                fields[name.decode()] = base64.b64decode(value).decode("utf-8")

    def session(self):
        """What the board holds, as session_of() tells a folder's files."""
        problem = self.fields.get("problem", "").encode("latin-1")
        return session_key(problem, self.fields.get("graphfile", "").encode("latin-1"))

    def send(self, command, answer):
        self.write(command)
        return self.answered(answer)

    def write(self, command):
        try:
            self.child.stdin.write(command.encode() + b"\n")
            self.child.stdin.flush()
        except BrokenPipeError:
            raise self.ended_unasked("before it took " + command) from None
        self.sent = time.monotonic()

    def ended_unasked(self, when):
        """The run's end, with how it ended and what it wrote on standard error."""
        # Its output is closed, or its input: it has ended or is ending.
        status = self.child.wait(timeout=300)
        self.errors.seek(0)
        errors = self.errors.read().decode(errors="replace")
        how = "killed by signal %d" % -status if status < 0 else "exit status %d" % status
        return RunEnded("run %d ended %s (%s); its standard error:\n%s"
                        % (self.child.pid, when, how, errors[-4000:]))

    def answered(self, answer):
        self.wait_for(answer.encode())
        return time.monotonic() - self.sent

    def end(self, how):
        if how == "quit":
            self.send("quit", "quitting")
        else:
            self.child.send_signal({"term": signal.SIGTERM, "int": signal.SIGINT, "kill": signal.SIGKILL}[how])
        self.child.wait(timeout=300)


def held_by_a_run(folder):
    """Whether a run holds the folder (it autosaves into it): a lock on its
    first byte for reading, asked of the system without taking one."""
    try:
        fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    except OSError:
        return False
    try:
        probe = struct.pack("hhqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 1, 0)
        return struct.unpack("hhqqi4x", fcntl.fcntl(fd, F_OFD_GETLK, probe))[0] != fcntl.F_UNLCK
    except OSError:
        return False
    finally:
        os.close(fd)


def named_in(text):
    """The folders kept aside a start's warnings name."""
    found = []
    for line in text.split("\n"):
        at = line.find("/")
        if at < 0 or KEPT not in line:
            continue
        end = line.find(": ", at)
        path = line[at:end if end >= 0 else None]
        if os.path.isdir(path):
            found.append(path)
    return found


def session_key(problem, graph):
    # The graph file without its change counter: order, vertex names and
    # places, matrix.
    lines = graph.split(b"\n")
    graph = b"\n".join(lines[:1] + lines[2:])
    return hashlib.sha256(problem + b"\0" + graph).hexdigest()


def kept_folders(root):
    found = []
    for path, dirs, _ in os.walk(root):
        for name in dirs:
            if name.startswith(KEPT):
                found.append(os.path.join(path, name))
    return sorted(found)


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def session_of(folder):
    problem = read_file(os.path.join(folder, ".qvnpb"))
    graph = read_file(os.path.join(folder, ".qvngr"))
    if problem is None or graph is None:
        return None
    return session_key(problem, graph)


def sessions_below(top):
    """Every session a pair of files holds below top: both files in place,
    or one or both still pending from a save cut short."""
    found = set()
    for path, _, files in os.walk(top):
        problems = [read_file(os.path.join(path, n)) for n in (".qvnpb", ".qvnpb.pending") if n in files]
        graphs = [read_file(os.path.join(path, n)) for n in (".qvngr", ".qvngr.pending") if n in files]
        for problem, graph in itertools.product(problems, graphs):
            if problem is not None and graph is not None:
                found.add(session_key(problem, graph))
    return found


class Disk:
    """A working directory that is a small file system of its own: it fills
    up, turns read-only, and takes files again."""

    def __init__(self, folder, kib=512):
        self.folder = folder
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dk" % kib, "tmpfs", folder], check=True)
        self.state = "free"

    def act(self, rng):
        self.set(rng.choice([s for s in ("free", "full", "read-only") if s != self.state]))

    def set(self, state):
        filler = os.path.join(self.folder, ".filler")
        if self.state == "read-only":
            subprocess.run(["mount", "-o", "remount,rw", self.folder], check=True)
        if state != "full" and os.path.exists(filler):
            os.remove(filler)
        if state == "full":
            fd = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
            try:
                for block in (4096, 1):
                    while True:
                        os.write(fd, b"f" * block)
            except OSError:
                pass
            finally:
                os.close(fd)
        if state == "read-only":
            subprocess.run(["mount", "-o", "remount,ro", self.folder], check=True)
        self.state = state


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--minutes", type=int, default=60)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--no-stops", action="store_true")
    parser.add_argument("--stop-seconds", type=float, default=3.0)
    parser.add_argument("--no-reopen", action="store_true")
    parser.add_argument("--wds", type=int, default=1,
                        help="working directories chosen now and then (answered Yes or No) beside W1")
    parser.add_argument("--disks", action="store_true",
                        help="working directories that fill up and turn read-only; runs killed inside a save (root)")
    parser.add_argument("--unlockable", action="store_true",
                        help="now and then .qvnplace in the per-user folder turns into a folder (no lock can be "
                        "had) and back")
    parser.add_argument("--seeds", help="A-B: every seed from A to B, each a process of its own, with a summary "
                        "(--runs 0: two to four runs, by seed)")
    parser.add_argument("--jobs", type=int, default=1, help="seeds run at once, with --seeds")
    args = parser.parse_args()
    if args.seeds:
        return many_seeds(args)
    if args.disks and os.environ.get("QVN_BENCH_MOUNTS") != "own":
        if os.geteuid() != 0:
            print("--disks needs root (small file systems of their own)", file=sys.stderr)
            return 2
        # Mounts of its own, gone with the last of its processes.
        env = dict(os.environ, QVN_BENCH_MOUNTS="own")
        return subprocess.call(["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv, env=env)
    rng = random.Random(args.seed)
    top = tempfile.mkdtemp(prefix="two-run-hour-")
    wds = [os.path.join(top, "W%d" % (k + 1)) for k in range(max(1, args.wds))]
    for wd in wds:
        os.makedirs(wd)
    disks = [Disk(wd) for wd in wds] if args.disks else []
    w1 = wds[0]
    env = dict(os.environ)
    env.update({"QVN_TWORUNS_STORE": os.path.join(top, "store"), "XDG_DATA_HOME": os.path.join(top, "data"),
                "QT_QPA_PLATFORM": "offscreen"})
    counts = {"starts": args.runs, "quit": 0, "term": 0, "int": 0, "kill": 0, "ticks": 0, "edits": 0, "stops": 0,
              "reopened": 0, "chosen yes": 0, "chosen no": 0, "named": 0, "live named": 0, "killgraph": 0,
              "full": 0, "read-only": 0, "unlockable": 0, "silent": 0}
    # The sessions the runs ended with (or last autosaved before a kill).
    ended = []
    # The sessions a start brought back, or a folder reopened opened: the
    # researcher goes on with them from there.
    went_on = set()
    longest = {"tick": 0.0, "wd": 0.0, "start": 0.0}
    def started(run, others=()):
        for folder in named_in(run.fields.get("boxes", "")):
            counts["named"] += 1
            if held_by_a_run(folder):
                counts["live named"] += 1
                print("live folder named:", folder, file=sys.stderr)
        # Another open run's session brought back: its log says another run
        # is there (by its first tick at the latest), or two runs edit one session.
        # A session a run ended with (the last quit comes back) is no other
        # open run's, though one may hold the same; nor is one that an open run
        # only brought back itself, unchanged, from the same place.
        if run.saved is not None and run.saved not in ended and any(o.saved == run.saved != o.brought
                                                                    for o in others):
            run.send("tick", "ticked")
            log = run.fields.get("log", "")
            if "nother run of the program" not in log:
                counts["silent"] += 1
                print("another open run's session brought back without a word", file=sys.stderr)
            run.saved = run.session()

    place = os.path.join(top, "data", "QuelvanTest", "tst_tworuns", ".qvnplace")

    runs = [Run(args.program, env)]
    runs[0].send("wd " + w1, "chosen")
    runs[0].send("reload 1", "clicked")
    for _ in range(args.runs - 1):
        runs.append(Run(args.program, env))

    def tick(run):
        run.write("tick")
        longest["tick"] = max(longest["tick"], run.answered("ticked"))
        run.saved = run.session()
        counts["ticks"] += 1

    for minute in range(args.minutes):
        stopped = None
        if disks and minute % 3 == 0:
            disk = rng.choice(disks)
            disk.act(rng)
            if disk.state in counts:
                counts[disk.state] += 1
        if minute % 7 == 5 and not args.no_stops:
            # Stopped in the middle of a tick, held a few seconds while the others go on.
            stopped = rng.randrange(len(runs))
            runs[stopped].write("tick")
            time.sleep(rng.uniform(0.0, 0.05))
            runs[stopped].child.send_signal(signal.SIGSTOP)
            counts["stops"] += 1
            stopped_at = time.monotonic()
        for index in rng.sample(range(len(runs)), len(runs)):
            if index == stopped:
                continue
            run = runs[index]
            if rng.random() < 0.3:
                run.send("put %s %s %d" % (rng.choice(INVARIANTS), rng.choice(GRAPHS), minute), "put")
                counts["edits"] += 1
            tick(run)
        if minute % 5 == 1 and len(wds) > 1:
            others = [i for i in range(len(runs)) if i != stopped]
            run = runs[rng.choice(others)]
            answer = rng.choice(["wd", "wdno"])
            before = run.session()
            run.write(answer + " " + rng.choice(wds))
            longest["wd"] = max(longest["wd"], run.answered("chosen"))
            counts["chosen yes" if answer == "wd" else "chosen no"] += 1
            if run.session() != before:
                went_on.add(run.session())
            run.saved = run.session()
        if minute % 6 == 2 and not args.no_reopen:
            kept = kept_folders(top)
            if kept:
                run = runs[rng.choice([i for i in range(len(runs)) if i != stopped])]
                run.write("wd " + rng.choice(kept))
                longest["wd"] = max(longest["wd"], run.answered("chosen"))
                went_on.add(run.session())
                counts["reopened"] += 1
        if stopped is not None:
            time.sleep(max(0.0, args.stop_seconds - (time.monotonic() - stopped_at)))
            runs[stopped].child.send_signal(signal.SIGCONT)
            runs[stopped].answered("ticked")
            runs[stopped].saved = runs[stopped].session()
        if args.unlockable and minute % 5 == 3:
            # A folder of that name: no run can lock it; the run holding
            # the file it replaced keeps its lock.
            if os.path.isdir(place):
                os.rmdir(place)
            else:
                if os.path.lexists(place):
                    os.remove(place)
                os.makedirs(place)
                counts["unlockable"] += 1
        if minute % 4 == 3:
            which = rng.randrange(len(runs))
            how = rng.choice(["quit", "quit", "term", "int", "kill"] + (["killgraph"] if args.disks else []))
            run = runs[which]
            if how == "killgraph":
                # Only the graph changed, killed between the two files of its
                # save; a save that wrote nothing leaves it alive, killed then.
                run.send("killgraph %s %d" % (rng.choice(GRAPHS), minute), "saving")
                later = run.session()
                try:
                    run.wait_for(b"ticked")
                    ended.append(run.saved)
                    run.end("kill")
                except RunEnded as end:
                    # Only the kill it was told to raise: any other end is the program's fault.
                    if run.child.returncode != -signal.SIGKILL:
                        raise
                    ended.append(later)
            elif how == "kill":
                ended.append(run.saved)
            else:
                run.send("tick", "ticked")
                ended.append(run.session())
            if how != "killgraph":
                run.end(how)
            counts[how] += 1
            began = time.monotonic()
            runs[which] = Run(args.program, env)
            longest["start"] = max(longest["start"], time.monotonic() - began)
            started(runs[which], [r for i, r in enumerate(runs) if i != which])
            went_on.add(runs[which].saved)
            counts["starts"] += 1
    for disk in disks:
        disk.set("free")
    for run in runs:
        run.send("tick", "ticked")
        ended.append(run.session())
        run.end("quit")
        counts["quit"] += 1
    last = Run(args.program, env)
    started(last)
    last.end("kill")
    data = os.path.join(top, "data")
    kept = kept_folders(top)
    nested = [k for k in kept if KEPT in os.path.dirname(k)]
    sessions = {}
    for folder in kept:
        sessions.setdefault(session_of(folder), []).append(folder)
    twice = sum(len(v) - 1 for v in sessions.values())
    current = session_of(w1)
    held = sessions_below(top)
    lost = [s for s in set(ended) if s not in held and s not in went_on]
    bad = counts["live named"] + counts["silent"]
    print(" ".join("%s=%d" % kv for kv in counts.items()))
    print("sessions ended: %d distinct, lost: %d" % (len(set(ended)), len(lost)))
    print("kept folders: %d (nested: %d, same session as another kept folder: %d, same session as the one "
          "kept in W1: %d)" % (len(kept), len(nested), twice, len(sessions.get(current, []))))
    print("longest answer: tick %.2f s, working directory chosen %.2f s, start %.2f s"
          % (longest["tick"], longest["wd"], longest["start"]))
    print("in", top)
    for disk in disks:
        subprocess.run(["umount", "-l", disk.folder])
    if not lost and not bad and os.environ.get("QVN_BENCH_KEEP") != "1":
        shutil.rmtree(top, ignore_errors=True)
    return 1 if lost or bad else 0


def many_seeds(args):
    """Each seed a process of its own, --jobs at once; the seeds that lost a
    session (or failed) are listed."""
    first, _, last = args.seeds.partition("-")
    seeds = list(range(int(first), int(last or first) + 1))
    argv = [args.program, "--minutes", str(args.minutes), "--stop-seconds", str(args.stop_seconds),
            "--wds", str(args.wds)]
    argv += [flag for flag, on in (("--no-stops", args.no_stops), ("--no-reopen", args.no_reopen),
                                   ("--disks", args.disks), ("--unlockable", args.unlockable)) if on]
    running = {}
    results = {}
    acts = {}
    lost_total = 0
    ended_total = 0
    while seeds or running:
        while seeds and len(running) < args.jobs:
            seed = seeds.pop(0)
            # --runs 0: two to four runs, by seed.
            runs = args.runs or 2 + seed % 3
            # Into a file: a pipe read only at the end would stop a seed
            # that writes more than it holds.
            out = tempfile.TemporaryFile()
            running[seed] = (subprocess.Popen([sys.executable, sys.argv[0]] + argv
                                              + ["--seed", str(seed), "--runs", str(runs)],
                                              stdout=out, stderr=subprocess.STDOUT), out)
        for seed, (child, out) in list(running.items()):
            if child.poll() is None:
                continue
            out.seek(0)
            out = out.read().decode(errors="replace")
            del running[seed]
            results[seed] = child.returncode
            for line in out.splitlines():
                if line.startswith("starts="):
                    for pair in line.replace("chosen yes", "chosen-yes").replace("chosen no", "chosen-no")\
                            .replace("live named", "live-named").split():
                        name, _, value = pair.partition("=")
                        acts[name] = acts.get(name, 0) + int(value)
                if line.startswith("sessions ended:"):
                    words = line.replace(",", "").split()
                    ended_total += int(words[2])
                    lost_total += int(words[-1])
            print("seed %d: %s" % (seed, "ok" if child.returncode == 0 else "FAILED (%d)" % child.returncode),
                  " | ".join(l for l in out.splitlines() if l.startswith(("sessions", "longest", "kept", "live"))),
                  flush=True)
            if child.returncode != 0:
                print(out, flush=True)
        time.sleep(0.2)
    failed = sorted(s for s, rc in results.items() if rc != 0)
    print(" ".join("%s=%d" % kv for kv in acts.items()))
    print("seeds: %d, failed: %d %s; sessions ended: %d, lost: %d" % (len(results), len(failed), failed,
                                                                        ended_total, lost_total))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
