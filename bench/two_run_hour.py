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
folder, so that no run can lock it, and back. With --links, each run finds
the per-user folder through its own spelling (a link to the data home, or
not), the working directories chosen are spelled now and then through a
link to their parent or to themselves, the per-user folder itself is
chosen now and then, and "Reload environment" is now and then unticked and
ticked again. With --readonly-data (root), the per-user folder is a small
file system of its own that now and then turns read-only, and back. A start that brings back the
session another open run saved last without a word of another run on its log
(by its first tick) is counted ("silent"), as is a live folder named; either
fails the seed as a lost session does, and so does a session ended that is
in no folder a start named, nor one a run's log or quit said no start will
name, nor brought back or opened ("not named"). A save that no folder took
but the settings keys did is the run's last, without its layout: a folder
that holds the problem and the graph of it (one kept aside from the keys)
holds it. The sessions the first starts brought back count as gone on from,
as those of later starts do. The longest
wait for a tick's or a choice's answer (the window held, plus the pipe) is
given too.

The runs are the window the program makes (its main window, end signals and
boxes, answered as a researcher answers them), driven line by line through the
child mode of tst_tworuns:

    bench/two_run_hour.py build-test/tests/tst_tworuns [--minutes 60] [--seed 1] [--runs 3]

Many seeds at once, each in a process of its own:

    bench/two_run_hour.py build-test/tests/tst_tworuns --disks --wds 3 --minutes 16 --runs 0 --seeds 1-300 --jobs 3

    bench/two_run_hour.py build-test/tests/tst_tworuns --links --readonly-data --wds 3 --runs 0 --seeds 5001-5100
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
import urllib.parse

# The session each board a run showed holds as the settings keys hold it
# (keys_key), by its session_key.
WITHOUT_LAYOUT = {}
# And the digests the stamp of the settings keys gives of it (problem text, graph string).
KEYS_DIGESTS = {}
GRAPHS = ["Petersen", "paw", "C5", "C6", "K4", "K5", "P5", "star5", "diamond", "2K2", "C4", "P4"]
INVARIANTS = ["ORDER", "SIZE"]
KEPT = "Quelvan session kept "
# Linux's lock of an open file description, asked (fcntl.h).
F_OFD_GETLK = getattr(fcntl, "F_OFD_GETLK", 36)


class RunEnded(RuntimeError):
    """A run ended before it answered."""


def said_failure(text):
    """Whether a run said that a save of its session failed (or waits)."""
    return any(words in text for words in ("Cannot write ", "not kept for the next start", "could not be kept aside",
                                           "the autosave waits", "nothing of this run is saved over it"))


def told_unnamed(text):
    """The folders a run's log or its quit says no start will name, and
    those its log names for a session kept aside at its start."""
    found = []
    listing = False
    for line in text.split("\n"):
        at = line.find(" keeps ")
        if "and no start will name it" in line and at > 0:
            found.append(line[:at])
        elif listing and line.startswith("/"):
            found.append(line.split(": ")[0])
        listing = line.startswith("No start will name these folders") or (listing and line.startswith("/"))
        marker = "it is kept aside in "
        if "Reload environment is unticked" in line and marker in line:
            found.append(line[line.index(marker) + len(marker):].split("; choose")[0])
    return found


class Run:
    def __init__(self, program, env):
        # Standard error always kept: a run that ends unasked says why there.
        self.errors = tempfile.TemporaryFile()
        self.child = subprocess.Popen([program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=self.errors)
        self.fields = {}
        # What it said: its log, the warnings of its start and its quit, and
        # those of working directories chosen.
        self.said = ""
        self.warned = ""
        # The session of the run's last autosave (or of its start).
        self.saved = None
        self.wait_for(b"started")
        self.saved = self.session()
        # The last board a save of the run surely kept (some folder holds it).
        self.last_saved = self.saved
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
                # A warning is said once: a failure it told, the log keeps quiet about.
                self.warned += fields.get("warned", "") + "\n" + fields.get("boxes", "") + "\n"
                self.said = "\n".join([fields.get("log", self.said), fields.get("boxes", ""), self.warned])
                return
            name, _, value = line.partition(b"=")
            if value:
                fields[name.decode()] = base64.b64decode(value).decode("utf-8")

    def session(self):
        """What the board holds, as session_of() tells a folder's files."""
        problem = self.fields.get("problem", "").encode("latin-1")
        session = session_key(problem, self.fields.get("graphfile", "").encode("latin-1"))
        WITHOUT_LAYOUT[session] = keys_key(problem, self.fields.get("graph", "").encode("latin-1"))
        KEYS_DIGESTS[session] = [hashlib.sha256(self.fields.get(k, "").encode("utf-8")).hexdigest().encode()
                                 for k in ("problem", "graph")]
        return session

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
            log = self.fields.get("log", "")
            # Its quit's warnings, said last.
            self.wait_for(b"ended")
            self.said = log + "\n" + self.fields.get("boxes", "")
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
    """The folders a start's warnings name: those kept aside, and any
    folder a line of its list begins with."""
    found = []
    for line in text.split("\n"):
        at = line.find("/")
        if at < 0 or (KEPT not in line and at > 0):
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


def keys_key(problem, graph_text):
    """The session as the settings keys hold it: the problem and the graph
    string, without the layout (told from session_key() by its form)."""
    return "keys:" + hashlib.sha256(problem + b"\0" + graph_text).hexdigest()


def graph_text(graph):
    """The graph string of a graph file (order, then the matrix above its
    diagonal, column by column), or None when it does not read."""
    try:
        lines = graph.split(b"\n")
        order = int(lines[0])
        cells = [c for c in lines[2 + order].split(b"\t") if c]
        bits = b"".join(cells[i * order + j] for j in range(1, order) for i in range(j))
        return b"%d %s" % (order, bits) if len(cells) == order * order else None
    except (ValueError, IndexError):
        return None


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


def sessions_in(folder):
    """Every session a pair of files in folder holds: both files in place,
    or one or both still pending from a save cut short."""
    try:
        files = os.listdir(folder)
    except OSError:
        return set()
    found = set()
    problems = [read_file(os.path.join(folder, n)) for n in (".qvnpb", ".qvnpb.pending") if n in files]
    graphs = [read_file(os.path.join(folder, n)) for n in (".qvngr", ".qvngr.pending") if n in files]
    for problem, graph in itertools.product(problems, graphs):
        if problem is not None and graph is not None:
            found.add(session_key(problem, graph))
            # Also as the keys hold it: a session kept aside from the keys.
            text = graph_text(graph)
            if text is not None:
                found.add(keys_key(problem, text))
    return found


def sessions_below(top):
    """Every session the folders below top hold (see sessions_in)."""
    found = set()
    for path, _, _ in os.walk(top):
        found |= sessions_in(path)
    return found


def remount_read_only(folder, options):
    """A remount read-only is refused ("busy") while a run has a file there
    open for writing: tried again a few times; false when it never went."""
    for attempt in range(5):
        if subprocess.run(["mount", "-o", options, folder], stderr=subprocess.DEVNULL).returncode == 0:
            return True
        time.sleep(0.05 * (attempt + 1))
    return False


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
        if state == "read-only" and not remount_read_only(self.folder, "remount,ro"):
            state = "free"
        self.state = state


class ReadOnlyMount:
    """A folder that turns read-only now and then, and back: a read-only
    bind mount of it over itself. Files open for writing there (the locks
    of the runs) stay as they are, as a remount would not let them."""

    def __init__(self, folder):
        self.folder = folder
        self.state = "free"

    def set(self, state):
        if state == self.state:
            return True
        if state == "read-only":
            subprocess.run(["mount", "--bind", self.folder, self.folder], check=True)
            if not remount_read_only(self.folder, "remount,bind,ro"):
                subprocess.run(["umount", "-l", self.folder], check=True)
                return False
        else:
            subprocess.run(["umount", "-l", self.folder], check=True)
        self.state = state
        return True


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
    parser.add_argument("--links", action="store_true",
                        help="the per-user folder found through a link by some runs, folders chosen through links, "
                        "the per-user folder chosen, Reload environment unticked now and then")
    parser.add_argument("--readonly-data", action="store_true",
                        help="the per-user folder turns read-only now and then (root)")
    parser.add_argument("--seeds", help="A-B: every seed from A to B, each a process of its own, with a summary "
                        "(--runs 0: two to four runs, by seed)")
    parser.add_argument("--jobs", type=int, default=1, help="seeds run at once, with --seeds")
    args = parser.parse_args()
    if args.seeds:
        return many_seeds(args)
    if (args.disks or args.readonly_data) and os.environ.get("QVN_BENCH_MOUNTS") != "own":
        if os.geteuid() != 0:
            print("--disks and --readonly-data need root (small file systems of their own)", file=sys.stderr)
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
    data_folder = os.path.join(top, "data", "QuelvanTest", "tst_tworuns")
    os.makedirs(data_folder)
    # Each spelling of a folder a run may choose: the folder, then (with
    # --links) through a link to its parent, or to itself.
    choices = list(wds)
    envs = [env]
    if args.links:
        os.symlink(top, os.path.join(top, "up"))
        os.symlink(os.path.join(top, "data"), os.path.join(top, "datalink"))
        for k, wd in enumerate(wds):
            os.symlink(wd, os.path.join(top, "to-W%d" % (k + 1)))
            choices += [os.path.join(top, "up", os.path.basename(wd)), os.path.join(top, "to-W%d" % (k + 1))]
        choices += [data_folder, os.path.join(top, "datalink", "QuelvanTest", "tst_tworuns")]
        envs.append(dict(env, XDG_DATA_HOME=os.path.join(top, "datalink")))
    data_disk = ReadOnlyMount(data_folder) if args.readonly_data else None

    def new_run():
        return Run(args.program, rng.choice(envs))
    counts = {"starts": args.runs, "quit": 0, "term": 0, "int": 0, "kill": 0, "ticks": 0, "edits": 0, "stops": 0,
              "reopened": 0, "chosen yes": 0, "chosen no": 0, "named": 0, "live named": 0, "killgraph": 0,
              "full": 0, "read-only": 0, "unlockable": 0, "silent": 0, "data read-only": 0, "data busy": 0, "unticked": 0,
              "not named": 0, "unsaved": 0, "unsaved unsaid": 0}
    # Folders a start named, and those a run said no start will name.
    named_ever = set()
    told_ever = set()
    # The sessions the runs ended with (or last autosaved before a kill).
    ended = []
    # The sessions a start brought back, or a folder reopened opened: the
    # researcher goes on with them from there.
    went_on = set()
    longest = {"tick": 0.0, "wd": 0.0, "start": 0.0}
    def started(run, others=()):
        for folder in named_in(run.fields.get("boxes", "")):
            counts["named"] += 1
            named_ever.add(folder)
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
            saved_now(run, run.saved)

    place = os.path.join(top, "data", "QuelvanTest", "tst_tworuns", ".qvnplace")

    runs = [new_run()]
    runs[0].send("wd " + w1, "chosen")
    runs[0].send("reload 1", "clicked")
    for _ in range(args.runs - 1):
        runs.append(new_run())
        # What these starts brought back the researcher goes on from, as
        # from what every later start brings back.
        went_on.add(runs[-1].saved)

    def trace(text):
        # QVN_BENCH_TRACE=1: every act on standard error, for a seed that failed.
        if os.environ.get("QVN_BENCH_TRACE") == "1":
            print("[%d] %s" % (minute, text), file=sys.stderr)
            listed = read_file(os.path.join(data_folder, ".qvnkept")) or b""
            for line in listed.decode("utf-8", "replace").splitlines():
                fields = [urllib.parse.unquote(f) for f in line.split("\t")]
                print("      listed: %s (%s)" % (fields[0], fields[2] if len(fields) > 2 else "kept"), file=sys.stderr)

    settings_file = os.path.join(top, "store", "QuelvanTest", "tst_tworuns.conf")

    def keys_hold(session):
        """Whether the settings keys hold a board's session: their stamp
        names the digests of its problem text and graph string."""
        for line in (read_file(settings_file) or b"").split(b"\n"):
            if line.startswith(b"autosave="):
                return line[len(b"autosave="):].split(b" ")[1:] == KEYS_DIGESTS.get(session)
        return False

    def said_by(run):
        for folder in told_unnamed(run.said):
            told_ever.add(folder)

    def saved_now(run, session):
        """After a save: the run's last save is `session` when some folder
        holds it; otherwise the save failed, which the run must have said."""
        if session in sessions_below(top):
            run.last_saved = session
            return True
        if keys_hold(session):
            # No folder took it, the settings keys did: they hold it, without
            # its layout, and an earlier save a folder took is no longer its last.
            run.last_saved = WITHOUT_LAYOUT[session]
        counts["unsaved"] += 1
        if not said_failure(run.said):
            counts["unsaved unsaid"] += 1
            print("a save failed without a word: run %d" % run.child.pid, file=sys.stderr)
        return False

    def tick(run):
        run.write("tick")
        longest["tick"] = max(longest["tick"], run.answered("ticked"))
        run.saved = run.session()
        saved_now(run, run.saved)
        counts["ticks"] += 1
        trace("%d tick %s" % (run.child.pid, run.saved[:12]))

    def end_run(run, how):
        """Ends a run (after a tick, unless killed); gives the board its last
        save surely kept."""
        if how != "kill":
            tick(run)
        board = run.session()
        run.end(how)
        if how != "kill":
            saved_now(run, board)
        said_by(run)
        return run.last_saved

    minute = 0
    for minute in range(args.minutes):
        stopped = None
        if data_disk and minute % 4 == 1:
            # Read-only about a third of the time.
            wanted = "read-only" if data_disk.state == "free" and rng.random() < 0.5 else "free"
            if not data_disk.set(wanted):
                counts["data busy"] += 1
            if data_disk.state == "read-only":
                counts["data read-only"] += 1
            trace("data folder " + data_disk.state + ("" if data_disk.state == wanted else " (a remount was busy)"))
        if args.links and minute % 9 == 4:
            run = runs[rng.randrange(len(runs))]
            ticked = rng.random() < 0.5
            run.send("reload %d" % ticked, "clicked")
            trace("%d reload %d" % (run.child.pid, ticked))
            if not ticked:
                counts["unticked"] += 1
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
            chosen = rng.choice(choices)
            run.write(answer + " " + chosen)
            longest["wd"] = max(longest["wd"], run.answered("chosen"))
            # The question names the folder the files found are kept aside in.
            asked = run.fields.get("asked", "")
            marker = "the files found are first kept aside in "
            if marker in asked:
                named_ever.add(asked[asked.index(marker) + len(marker):].split(".\n")[0])
            trace("%d %s %s > %s %s" % (run.child.pid, answer, chosen, run.session()[:12],
                                        run.fields.get("warned", "")[:60]))
            counts["chosen yes" if answer == "wd" else "chosen no"] += 1
            if run.session() != before:
                went_on.add(run.session())
            run.saved = run.session()
            saved_now(run, run.saved)
        if minute % 6 == 2 and not args.no_reopen:
            kept = kept_folders(top)
            if kept:
                run = runs[rng.choice([i for i in range(len(runs)) if i != stopped])]
                chosen = rng.choice(kept)
                run.write("wd " + chosen)
                longest["wd"] = max(longest["wd"], run.answered("chosen"))
                trace("%d reopen %s > %s" % (run.child.pid, chosen, run.session()[:12]))
                went_on.add(run.session())
                run.saved = run.session()
                saved_now(run, run.saved)
                counts["reopened"] += 1
        if stopped is not None:
            time.sleep(max(0.0, args.stop_seconds - (time.monotonic() - stopped_at)))
            runs[stopped].child.send_signal(signal.SIGCONT)
            runs[stopped].answered("ticked")
            runs[stopped].saved = runs[stopped].session()
            saved_now(runs[stopped], runs[stopped].saved)
        if args.unlockable and minute % 5 == 3 and not (data_disk and data_disk.state == "read-only"):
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
                    # Where the save it made went (the settings keys alone, say).
                    saved_now(run, later)
                    ended.append(run.last_saved)
                    run.end("kill")
                except RunEnded as end:
                    # Only the kill it was told to raise: any other end is the program's fault.
                    if run.child.returncode != -signal.SIGKILL:
                        raise
                    ended.append(later)
            else:
                ended.append(end_run(run, how))
            said_by(run)
            trace("%d %s, ended with %s; said:\n%s" % (run.child.pid, how, ended[-1][:12], run.said))
            counts[how] += 1
            began = time.monotonic()
            runs[which] = new_run()
            longest["start"] = max(longest["start"], time.monotonic() - began)
            started(runs[which], [r for i, r in enumerate(runs) if i != which])
            went_on.add(runs[which].saved)
            trace("%d started > %s, boxes:\n%s\nlog:\n%s" % (runs[which].child.pid, runs[which].saved[:12],
                                                             runs[which].fields.get("boxes", ""), runs[which].said))
            counts["starts"] += 1
    for disk in disks:
        disk.set("free")
    if data_disk:
        data_disk.set("free")
    for run in runs:
        ended.append(end_run(run, "quit"))
        trace("%d quit, ended with %s" % (run.child.pid, ended[-1][:12]))
        counts["quit"] += 1
    last = new_run()
    started(last)
    went_on.add(last.saved)
    said_by(last)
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
    # Each session gone on from, also as the keys hold it.
    went_on |= {WITHOUT_LAYOUT[s] for s in went_on if s in WITHOUT_LAYOUT}
    lost = [s for s in set(ended) if s not in held and s not in went_on]
    for session in lost:
        print("lost: session %s" % session[:12], file=sys.stderr)
    # Where the researcher is told to look: the folders named, and those
    # said to be named by no start.
    told = set()
    for folder in named_ever | told_ever:
        told |= sessions_in(folder)
    unnamed = [s for s in set(ended) if s in held and s not in told and s not in went_on]
    counts["not named"] = len(unnamed)
    for session in unnamed:
        where = [path for path, _, _ in os.walk(top) if session in sessions_in(path)]
        print("not named: session %s, held in %s" % (session[:12], ", ".join(where)), file=sys.stderr)
    bad = counts["live named"] + counts["silent"] + counts["not named"] + counts["unsaved unsaid"]
    print(" ".join("%s=%d" % kv for kv in counts.items()))
    print("sessions ended: %d distinct, lost: %d" % (len(set(ended)), len(lost)))
    print("kept folders: %d (nested: %d, same session as another kept folder: %d, same session as the one "
          "kept in W1: %d)" % (len(kept), len(nested), twice, len(sessions.get(current, []))))
    print("longest answer: tick %.2f s, working directory chosen %.2f s, start %.2f s"
          % (longest["tick"], longest["wd"], longest["start"]))
    print("in", top)
    if os.environ.get("QVN_BENCH_KEEP") == "1" and (disks or data_disk):
        # Small disks go with the mount namespace: what they hold is copied first.
        shutil.copytree(top, top + "-copy", symlinks=True)
        print("copied to", top + "-copy")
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
                                   ("--disks", args.disks), ("--unlockable", args.unlockable),
                                   ("--links", args.links), ("--readonly-data", args.readonly_data)) if on]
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
                            .replace("live named", "live-named").replace("data read-only", "data-read-only").replace("data busy", "data-busy")\
                            .replace("not named", "not-named").replace("unsaved unsaid", "unsaved-unsaid").split():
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
