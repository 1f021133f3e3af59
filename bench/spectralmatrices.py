#!/usr/bin/python3
"""Random matrices for `bench_spectralcensus --matrices`, one a line.

    bench/spectralmatrices.py SEED COUNT [KIND,...] | bench_spectralcensus --matrices \
        | /usr/bin/python3 bench/spectralcensus.py

Kinds, in turn: random dense matrices at scales 2^-1000 to 2^1000 (rand),
integer matrices X X^T plus a small integer change, whose eigenvalues near 0
take either sign (intnear), L^k, Q^k and A^k (k <= 16, by the items' own
products) of random graphs of order 10 to 32 with several components, trees
and complete bipartite parts (Lk, Qk, Ak), matrices of order 2 to 4 whose
upper triangle misses the lower by about 1e-6 of the largest entry, each at
several exact scales (nonsym, named <id>@<scale> for the verdict's check),
near-singular, clustered and graded ones, and short decimals as typed
(typed).
"""
import math
import random
import sys

import numpy as np


def line(name, kind, power, m):
    n = len(m)
    return '%s %s %d %d %s' % (name, kind, power, n, ' '.join(repr(float(x)) for row in m for x in row))


def orthogonal(rng, n):
    q, r = np.linalg.qr(np.array([[rng.gauss(0, 1) for _ in range(n)] for _ in range(n)]))
    return q * np.sign(np.diag(r))


def spectral(rng, lam):
    n = len(lam)
    q = orthogonal(rng, n)
    m = (q * np.array(lam)) @ q.T
    return ((m + m.T) / 2).tolist()


def scaled(m, e):
    return [[math.ldexp(x, e) for x in row] for row in m]


def random_graph(rng, n):
    """Adjacency rows: a few parts, each a random graph, tree, star or
    complete bipartite graph, so that several eigenvalues are 0."""
    a = [[0] * n for _ in range(n)]
    start = 0
    while start < n:
        size = min(n - start, rng.randint(1, max(1, n // rng.randint(1, 3))))
        part = list(range(start, start + size))
        how = rng.choice(['gnp', 'tree', 'bipartite', 'path'])
        edges = []
        if how == 'gnp':
            p = rng.choice([0.15, 0.3, 0.6])
            edges = [(i, j) for i in part for j in part if i < j and rng.random() < p]
        elif how == 'tree':
            edges = [(part[k], part[rng.randrange(k)]) for k in range(1, size)]
        elif how == 'bipartite':
            cut = rng.randint(1, max(1, size - 1))
            edges = [(i, j) for i in part[:cut] for j in part[cut:]]
        else:
            edges = [(part[k - 1], part[k]) for k in range(1, size)]
        for i, j in edges:
            a[i][j] = a[j][i] = 1
        start += size
    return a


KINDS = ['rand', 'intnear', 'graph', 'nonsym', 'nearsing', 'cluster', 'graded', 'typed']


def generate(seed, count, kinds=KINDS):
    rng = random.Random(seed)
    made = 0
    while made < count:
        kind = kinds[made % len(kinds)]
        name = 's%dm%d' % (seed, made)
        made += 1
        n = rng.randint(2, 32)
        if kind == 'rand':
            e = rng.randint(-1000, 1000)
            m = [[rng.uniform(-1, 1) for _ in range(n)] for _ in range(n)]
            m = [[m[max(i, j)][min(i, j)] for j in range(n)] for i in range(n)]
            yield line(name, 'rand', 1, scaled(m, e))
        elif kind == 'intnear':
            r = rng.randint(1, n - 1) if n > 1 else 1
            big = rng.choice([10, 1000, 10 ** 5, 10 ** 7])
            x = [[rng.randint(-big, big) for _ in range(r)] for _ in range(n)]
            m = [[sum(x[i][k] * x[j][k] for k in range(r)) for j in range(n)] for i in range(n)]
            for _ in range(rng.randint(1, 3)):
                i, j = rng.randrange(n), rng.randrange(n)
                s = rng.choice([-1, 1]) * rng.randint(1, 3)
                m[i][j] += s
                if i != j:
                    m[j][i] += s
            if max(abs(v) for row in m for v in row) < 2 ** 53:
                yield line(name, 'intnear', 1, m)
        elif kind == 'graph':
            n = rng.randint(10, 32)
            a = random_graph(rng, n)
            which = rng.choice(['L', 'Q', 'A'])
            k = rng.randint(1, 16)
            deg = [sum(row) for row in a]
            m = [[(deg[i] if i == j else 0) + (a[i][j] * (-1 if which == 'L' else 1)) if which != 'A' else a[i][j]
                  for j in range(n)] for i in range(n)]
            yield line(name, '%s^k' % which, k, m)
        elif kind == 'nonsym':
            n = rng.randint(2, 4)
            m = [[rng.choice([rng.uniform(-1, 1), float(rng.randint(-4, 4))]) for _ in range(n)] for _ in range(n)]
            m = [[m[max(i, j)][min(i, j)] for j in range(n)] for i in range(n)]
            largest = max(abs(x) for row in m for x in row) or 1.0
            i, j = sorted(rng.sample(range(n), 2))
            m[i][j] += largest * rng.choice([0.5e-6, 0.99e-6, 1.01e-6, 2e-6, 1e-3, rng.uniform(0, 3e-6)]) * rng.choice([-1, 1])
            # Scales that keep every entry exact (none below the normal
            # range), so that each is the same matrix times 2^e.
            for e in rng.sample(range(-1000, 1000), 4) + [0]:
                yield line('%s@%d' % (name, e), 'nonsym', 1, scaled(m, e))
        elif kind == 'nearsing':
            lam = [rng.uniform(0.5, 2) * rng.choice([-1, 1]) for _ in range(n)]
            for t in range(min(n, rng.randint(1, 3))):
                lam[t] = rng.choice([-1, 1]) * 10.0 ** -rng.uniform(5, 20)
            yield line(name, 'nearsing', 1, scaled(spectral(rng, lam), rng.randint(-60, 60)))
        elif kind == 'cluster':
            centre = rng.uniform(-3, 3)
            lam = [centre * (1 + rng.uniform(-1, 1) * 10.0 ** -rng.uniform(8, 14)) if rng.random() < 0.7
                   else rng.uniform(-3, 3) for _ in range(n)]
            yield line(name, 'cluster', 1, scaled(spectral(rng, lam), rng.randint(-200, 200)))
        elif kind == 'graded':
            step = rng.uniform(0.5, 4)
            d = [10.0 ** (-step * i) for i in range(n)]
            a = [[rng.uniform(-1, 1) for _ in range(n)] for _ in range(n)]
            m = [[d[i] * a[max(i, j)][min(i, j)] * d[j] for j in range(n)] for i in range(n)]
            yield line(name, 'graded', 1, m)
        else:
            n = rng.randint(2, 8)
            digits = rng.randint(1, 4)
            m = [[0.0] * n for _ in range(n)]
            for i in range(n):
                for j in range(i + 1):
                    v = float('%.*g' % (digits, rng.uniform(-1, 1) * 10.0 ** rng.randint(-9, 9)))
                    m[i][j] = m[j][i] = v if rng.random() < 0.8 else 0.0
            yield line(name, 'typed', rng.choice([1, 1, 1, 2, 3]), m)


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    kinds = sys.argv[3].split(',') if len(sys.argv) > 3 else KINDS
    for text in generate(seed, count, kinds):
        print(text)


if __name__ == '__main__':
    main()
