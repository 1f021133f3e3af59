#!/usr/bin/env python3
"""Evaluations per CPU second of searches whose objective reads a spectral
item, for two or more builds, runs alternated build by build so that a
machine busy with other work weighs on each alike:

    bench/spectral_searches.py OLD/bench/bench_search NEW/bench/bench_search ...
        [--rounds 3] [--time 4] [--threads 1,8] [--only WORD]

Each round runs every build once on each problem below, with the round's
number as the seed; the figures printed are the medians over the rounds,
and each build's ratio to the first one given. The problems (in bench/):
SECOND of EIGENVALUES of A^2 maximised at orders 20 and 32, LAST of
EIGENVALUES of A^4/3 minimised over connected graphs at orders 10, 20 and
32, FIRST of EIGENVALUES of A^2 (orders 20 and 32) and the SUM of
EIGENVALUES of L^3/2 minimised over connected graphs, ENERGY, whose
values the solver's bound alone shows, and FIRST of INERTIA of A, A^2 - 2I
and (A^2 - 2I) 1e12 maximised at orders 20 and 32.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

PROBLEMS = [
    ("second_eig_a2_max.qvn3", 20),
    ("second_eig_a2_max.qvn3", 32),
    ("last_eig_a4_third_min_connected.qvn3", 10),
    ("last_eig_a4_third_min_connected.qvn3", 20),
    ("last_eig_a4_third_min_connected.qvn3", 32),
    ("first_eig_a2_min_connected.qvn3", 20),
    ("first_eig_a2_min_connected.qvn3", 32),
    ("sum_eig_l3_half_min_connected.qvn3", 20),
    ("energy_max_connected.qvn3", 20),
    ("first_inertia_a_max.qvn3", 20),
    ("first_inertia_a_max.qvn3", 32),
    ("first_inertia_a2_minus_2i_max.qvn3", 20),
    ("first_inertia_a2_minus_2i_max.qvn3", 32),
    ("first_inertia_a2_minus_2i_e12_max.qvn3", 20),
    ("first_inertia_a2_minus_2i_e12_max.qvn3", 32),
]

FIGURE = re.compile(r"evaluations/s .*?, (\d+) per CPU second; (\d+) evaluations")


def run(binary, problem, order, threads, seconds, seed):
    """Evaluations per CPU second of one run, or None when it printed none."""
    out = subprocess.run(
        [binary, os.path.join(HERE, problem), "--orders", str(order), "--threads", str(threads),
         "--per-job", str(threads), "--time", str(seconds), "--seed", str(seed)],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False).stdout
    match = FIGURE.search(out)
    return int(match.group(1)) if match else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+", help="bench_search programs, the first the reference")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--time", type=int, default=4, help="seconds per run")
    parser.add_argument("--threads", default="1", help="comma-separated thread counts")
    parser.add_argument("--only", default="", help="only the problems whose file name holds this")
    args = parser.parse_args()
    threads = [int(t) for t in args.threads.split(",")]
    rows = [(p, o, t) for p, o in PROBLEMS if args.only in p for t in threads]
    figures = {(row, b): [] for row in rows for b in args.builds}
    for seed in range(1, args.rounds + 1):
        for row in rows:
            for build in args.builds:
                value = run(build, *row, args.time, seed)
                if value is not None:
                    figures[(row, build)].append(value)
    for k, build in enumerate(args.builds):
        print("build %d: %s" % (k + 1, build))
    print("%-40s %5s %7s " % ("problem", "order", "threads") + " ".join("%14s" % ("build %d" % (k + 1)) for k in range(len(args.builds))))
    for row in rows:
        medians = [statistics.median(figures[(row, b)]) if figures[(row, b)] else float("nan") for b in args.builds]
        cells = []
        for k, m in enumerate(medians):
            ratio = "" if k == 0 or not medians[0] else " (%.2f)" % (m / medians[0])
            cells.append("%14s" % ("%.0f%s" % (m, ratio)))
        print("%-40s %5d %7d " % row + " ".join(cells))
    return 0


if __name__ == "__main__":
    sys.exit(main())
