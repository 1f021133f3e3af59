#!/usr/bin/python3
"""Side-by-side throughput: this system, NetworkX/numpy and a native loop.

    /usr/bin/python3 bench/bench_throughput.py build-rel/bench/bench_throughput [--ms M] [--only K,...]

Runs the C++ benchmark with --table, then times each invariant with NetworkX
and numpy on the very graphs it used (graph6 in its output), computed by this
system's definitions (GCLUSCOEF is t / (P2 - 2t), not NetworkX's transitivity),
one edge changed per call as in the C++ loop. Prints graphs per second of the
three and the ratios project/NetworkX and project/native.
"""
import math
import subprocess
import sys
import time

import networkx as nx
import numpy as np


def degree_sum(g, term):
    d = dict(g.degree())
    return sum(term(d[u], d[v]) for u, v in g.edges())


def irregularity(g, divided):
    d = dict(g.degree())
    mult = {}
    for x in d.values():
        mult[x] = mult.get(x, 0) + 1
    n = g.number_of_nodes()
    if divided:
        s = sum(abs(d[u] / mult[d[u]] - d[v] / mult[d[v]]) for u, v in g.edges())
    else:
        s = sum(abs(mult[d[u]] * d[u] - mult[d[v]] * d[v]) for u, v in g.edges())
    return (len(mult) - 1) / n + s


def triangles(g):
    return sum(nx.triangles(g).values()) // 3


def gcluscoef(g):
    t = triangles(g)
    p2 = sum(k * (k - 1) // 2 for _, k in g.degree())
    return t / (p2 - 2 * t) if p2 - 2 * t > 0 else 0.0


def claws(g):
    c = 0
    for v in g:
        nb = list(g[v])
        if len(nb) == 3 and not any(g.has_edge(a, b) for a in nb for b in nb if a < b):
            c += 1
    return c


def k4(g):
    # Cliques come by increasing size: stop at the first of five vertices.
    count = 0
    for q in nx.enumerate_all_cliques(g):
        if len(q) > 4:
            break
        count += len(q) == 4
    return count


def adjacency_spectrum(g):
    return np.linalg.eigvalsh(nx.to_numpy_array(g))


def laplacian_spectrum(g):
    return np.linalg.eigvalsh(nx.laplacian_matrix(g).toarray().astype(float))


def kirchhoff(g):
    mu = laplacian_spectrum(g)
    return g.number_of_nodes() * sum(1 / x for x in mu[1:])


def homolumo(g):
    lam = adjacency_spectrum(g)
    n = len(lam)
    return lam[n - n // 2] - lam[n - n // 2 - 1]


DEFINITIONS = {
    "ORDER": lambda g: g.number_of_nodes(),
    "SIZE": lambda g: g.number_of_edges(),
    "DEGMAX": lambda g: max(k for _, k in g.degree()),
    "DEGMIN": lambda g: min(k for _, k in g.degree()),
    "DEGREES": lambda g: [k for _, k in g.degree()],
    "PENDING": lambda g: sum(1 for _, k in g.degree() if k == 1),
    "KCHERRIES": lambda g: [sum(1 for u in g[v] if g.degree(u) == 1) for v in g],
    "DENSITY": nx.density,
    "PLATT": lambda g: degree_sum(g, lambda a, b: a + b - 2),
    "RANDIC": lambda g: degree_sum(g, lambda a, b: 1 / math.sqrt(a * b)),
    "ZAGREBM1": lambda g: sum(k * k for _, k in g.degree()),
    "ZAGREBM2": lambda g: degree_sum(g, lambda a, b: a * b),
    "GA": lambda g: 2 * degree_sum(g, lambda a, b: math.sqrt(a * b) / (a + b)),
    "ABC": lambda g: degree_sum(g, lambda a, b: math.sqrt((a + b - 2) / (a * b))),
    "IRRDIV": lambda g: irregularity(g, True),
    "IRRMULT": lambda g: irregularity(g, False),
    "TRIANGLES": triangles,
    "K4": k4,
    "CLAWS": claws,
    "CLUSCOEF": lambda g: list(nx.clustering(g).values()),
    "GCLUSCOEF": gcluscoef,
    "ENERGY": lambda g: float(np.abs(adjacency_spectrum(g)).sum()),
    "EE": lambda g: float(np.exp(adjacency_spectrum(g)).sum()),
    "CHEMENERGY": lambda g: float(sum(x for x in adjacency_spectrum(g) if x > 1e-6)),
    "HOMOLUMO": homolumo,
    "ALGCONN": lambda g: laplacian_spectrum(g)[1],
    "KIRCHHOFF": kirchhoff,
}


def networkx_rate(keyword, g6, ms):
    g = nx.from_graph6_bytes(g6.encode("ascii"))
    n = g.number_of_nodes()
    pairs = [(i, j) for i in range(n) for j in range(i + 1, n)]
    f = DEFINITIONS[keyword]
    calls, k = 0, 0
    start = time.process_time()
    while time.process_time() - start < ms / 1000.0:
        for _ in range(8):
            i, j = pairs[(k // 2) % len(pairs)]
            if g.has_edge(i, j):
                g.remove_edge(i, j)
            else:
                g.add_edge(i, j)
            f(g)
            k += 1
        calls += 8
    return calls / (time.process_time() - start)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 1
    binary, rest = sys.argv[1], sys.argv[2:]
    ms = int(rest[rest.index("--ms") + 1]) if "--ms" in rest else 150
    out = subprocess.run([binary, "--table"] + rest, check=True, capture_output=True, text=True).stdout
    print("%-11s %3s %-8s %11s %11s %11s %9s %9s %7s" % ("keyword", "n", "graph", "project/s", "networkx/s",
                                                         "native/s", "x networkx", "x native", "allocs"))
    for line in out.splitlines():
        if not line.startswith("ROW\t"):
            continue
        _, keyword, n, graph, project, native, allocs, g6 = line.split("\t")
        project, native = float(project), float(native)
        reference = networkx_rate(keyword, g6, ms)
        print("%-11s %3s %-8s %11.0f %11.0f %11.0f %9.2f %9.2f %7s" % (keyword, n, graph, project, reference, native,
                                                                       project / reference, project / native, allocs))
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
