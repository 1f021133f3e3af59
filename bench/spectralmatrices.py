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
near-singular, clustered and graded ones, short decimals as typed
(typed), and blocks of linked rows at every scale the doubles hold (1e-320
to 1.7e308) beside ordinary ones, in every order, coupled by entries of
every size or not (blocks).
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


def block_matrix(rng):
    """Blocks on the diagonal (a row, [[a, b], [b, a]], a graph matrix, a
    dense random or integer one), each at a scale of its own, then rows and
    columns permuted and signed, and up to three couplings between blocks."""
    blocks = []
    for _ in range(rng.randint(2, 4)):
        size = rng.randint(1, 5)
        how = rng.choice(['row', 'pair', 'graph', 'dense', 'int'])
        if how == 'row' or size == 1:
            b = [[rng.choice([float(rng.randint(-9, 9)), rng.uniform(-1, 1)])]]
        elif how == 'pair':
            a = rng.uniform(-4, 4)
            c = a * rng.choice([rng.uniform(-1.5, 1.5), 1.0, 1.0 - 1e-9])
            b = [[a, c], [c, a]]
        elif how == 'graph':
            g = random_graph(rng, size)
            which = rng.choice(['A', 'L', 'Q'])
            deg = [sum(row) for row in g]
            b = [[float(g[i][j] if which == 'A' else (deg[i] if i == j else (-g[i][j] if which == 'L' else g[i][j])))
                  for j in range(size)] for i in range(size)]
        elif how == 'dense':
            r = [[rng.uniform(-1, 1) for _ in range(size)] for _ in range(size)]
            b = [[r[max(i, j)][min(i, j)] for j in range(size)] for i in range(size)]
        else:
            rank = rng.randint(1, size)
            x = [[rng.randint(-3, 3) for _ in range(rank)] for _ in range(size)]
            b = [[float(sum(x[i][k] * x[j][k] for k in range(rank))) for j in range(size)] for i in range(size)]
        nonzero = [abs(v) for row in b for v in row if v != 0.0]
        if not nonzero:
            blocks.append(b)
            continue
        top = math.frexp(max(nonzero))[1]
        bottom = math.frexp(min(nonzero))[1]
        where = rng.choice(['one', 'one', 'one', 'pow', 'pow', 'top', 'low', 'sub', 'dec'])
        if where == 'pow':
            e = rng.choice([-1000, -997, -700, -500, -300, -150, -60, 60, 150, 300, 500, 700, 1000])
            e = max(min(e, 1024 - top), -1021 - bottom)
            b = scaled(b, e)
        elif where == 'top':
            # Up to 1.7e308.
            b = scaled(b, 1024 - top)
        elif where == 'low':
            b = scaled(b, -1021 - bottom)
        elif where == 'sub':
            # Some entries below the normal range.
            b = scaled(b, -1030 - bottom + rng.randint(0, 20))
        elif where == 'dec':
            f, unit = rng.choice([(1e-300, 1.0), (1e-150, 1.0), (1e150, 1.0), (1e300, max(nonzero)), (1.7e308, max(nonzero))])
            b = [[v / unit * f for v in row] for row in b]
        blocks.append(b)
    n = sum(len(b) for b in blocks)
    d = [[0.0] * n for _ in range(n)]
    start = []
    at = 0
    for b in blocks:
        start.append(at)
        for i, row in enumerate(b):
            for j, v in enumerate(row):
                d[at + i][at + j] = v
        at += len(b)
    for _ in range(rng.choice([0, 0, 1, 1, 2, 3])):
        if len(blocks) < 2:
            break
        k, l = rng.sample(range(len(blocks)), 2)
        i = start[k] + rng.randrange(len(blocks[k]))
        j = start[l] + rng.randrange(len(blocks[l]))
        sizes = [abs(v) for b in (blocks[k], blocks[l]) for row in b for v in row if v != 0.0] or [1.0]
        c = rng.choice([1.0, 1e-300, min(sizes), max(sizes) * 2.0 ** -30, math.sqrt(min(sizes)) * math.sqrt(max(sizes)),
                        min(sizes) * 2.0 ** -40])
        d[i][j] = d[j][i] = c * rng.choice([-1, 1])
    p = list(range(n))
    rng.shuffle(p)
    sign = [rng.choice([-1, 1]) for _ in range(n)]
    return [[sign[i] * sign[j] * d[p[i]][p[j]] for j in range(n)] for i in range(n)]


KINDS = ['rand', 'intnear', 'graph', 'nonsym', 'nearsing', 'cluster', 'graded', 'typed', 'blocks']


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
        elif kind == 'blocks':
            yield line(name, 'blocks', 1, block_matrix(rng))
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
