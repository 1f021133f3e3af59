#!/usr/bin/python3
"""Judges what bench_spectralcensus printed against references.

    nauty-geng -q 8 | bench_spectralcensus | /usr/bin/python3 bench/spectralcensus.py

For each item and matrix kind: how many values were shown, how many refused
(by message) and how many shown are wrong (outside the README's promise).
References: determinants, ranks and integer inertia exactly (the double
matrix scaled by a power of two to integers, Bareiss in Python integers);
eigenvalues, inverses and factors in doubles with an error allowance, and
every case the allowance leaves undecided again with mpmath at 50 digits
(QVN_CENSUS_DIGITS; 700 for blocks from 1e-300 to 1.7e308 coupled), each
block of linked rows alone, on the very matrix the item read: the symmetric matrix
of the lower triangle of what `bench_spectralcensus --matrices` printed,
which also gives FIRST, SECOND and LAST. A matrix not symmetric is judged
on whether it was refused as such, and a matrix named <id>@<scale> on
whether every scale of it got the same verdict.
"""
import math
import os
import sys
from collections import defaultdict
from fractions import Fraction

import mpmath
import numpy as np

mpmath.mp.dps = int(os.environ.get('QVN_CENSUS_DIGITS', '50'))
EPS = 2.0 ** -52


def integer_matrix(m):
    """The matrix as integers times 2^-shift: (rows, shift)."""
    fr = [[Fraction(x) for x in row] for row in m]
    shift = 0
    for row in fr:
        for x in row:
            d = x.denominator
            shift = max(shift, d.bit_length() - 1)
    return [[int(x * (1 << shift)) for x in row] for row in fr], shift


def bareiss(rows):
    """Determinant and rank of an integer matrix (fraction-free elimination)."""
    a = [list(r) for r in rows]
    n = len(a)
    rank, prev, sign = 0, 1, 1
    col_used = 0
    r = 0
    for c in range(n):
        p = next((i for i in range(r, n) if a[i][c] != 0), None)
        if p is None:
            continue
        if p != r:
            a[r], a[p] = a[p], a[r]
            sign = -sign
        for i in range(r + 1, n):
            for j in range(c + 1, n):
                a[i][j] = (a[i][j] * a[r][c] - a[i][c] * a[r][j]) // prev
            a[i][c] = 0
        prev = a[r][c]
        r += 1
    rank = r
    det = sign * a[n - 1][n - 1] if rank == n else 0
    return det, rank


def exact_det_rank(m):
    rows, shift = integer_matrix(m)
    det, rank = bareiss(rows)
    return Fraction(det, 1 << (shift * len(m))), rank


def mp_eigenvalues(m):
    """Each block of linked rows alone (a row alone is its own eigenvalue,
    exactly), times the power of two of its largest entry: mpmath's
    tolerance is relative to the matrix it is given, and a block beside
    others of 1e300 times its size would drown in it."""
    n = len(m)
    seen, values = set(), []
    for start in range(n):
        if start in seen:
            continue
        block, stack = [], [start]
        seen.add(start)
        while stack:
            i = stack.pop()
            block.append(i)
            for j in range(n):
                if j not in seen and (m[i][j] != 0.0 or m[j][i] != 0.0):
                    seen.add(j)
                    stack.append(j)
        block.sort()
        if len(block) == 1:
            values.append(mpmath.mpf(m[block[0]][block[0]]))
            continue
        e = math.frexp(max(abs(m[i][j]) for i in block for j in block))[1]
        sub = mpmath.matrix([[mpmath.ldexp(mpmath.mpf(m[i][j]), -e) for j in block] for i in block])
        got = mpmath.eigsy(sub, eigvals_only=True)
        values.extend(mpmath.ldexp(got[k], e) for k in range(len(block)))
    return sorted(values, reverse=True)


def is_integers(m):
    return all(abs(x) <= 2.0 ** 53 and float(int(x)) == x for row in m for x in row)


class Judge:
    def __init__(self):
        self.shown = defaultdict(int)
        self.wrong = defaultdict(int)
        self.refused = defaultdict(lambda: defaultdict(int))
        # Picks of their own shown otherwise than by EIGENVALUES of all.
        self.differ = defaultdict(int)
        self.examples = defaultdict(list)
        self.matrices = 0
        self.rechecked = 0
        self.base = {}
        self.verdicts = defaultdict(set)

    def bad(self, key, text):
        self.wrong[key] += 1
        if len(self.examples[key]) < 3:
            self.examples[key].append(text)

    def eigen_reference(self, m):
        """Eigenvalues decreasing with an allowance each, as (r, u) lists."""
        r = np.linalg.eigvalsh(np.array(m))[::-1]
        norm = max(abs(r[0]), abs(r[-1]))
        return list(r), [64 * EPS * norm] * len(m)

    def precise(self, m, cache):
        if 'mp' not in cache:
            self.rechecked += 1
            # As doubles (0 below 4.9e-324, infinite beyond 1.8e308), each
            # within its own last bit.
            values = mp_eigenvalues(m)
            cache['mp'] = [float(x) for x in values], [abs(float(x)) * 2.0 ** -52 + 2.0 ** -1074 for x in values]
        return cache['mp']

    def value_ok(self, s, r, u):
        """True, False, or None when the reference cannot tell."""
        if s == 0.0:
            if abs(r) + u <= 1e-7:
                return True
            if abs(r) - u > 1e-7:
                return False
            return None
        err = abs(s - r)
        if err + u <= 1e-7 * (abs(r) - u):
            return True
        if err - u > 1e-7 * (abs(r) + u):
            return False
        return None

    def derived_reference(self, g6, kind, m):
        """Powers and thirds from the eigenvalues of their base matrix, whose
        small eigenvalues keep their relative accuracy; the rounding of the
        entries (half an ulp each) bounds what it moves."""
        if kind in ('A', 'L', 'Q'):
            self.base[kind] = (g6, self.eigen_reference(m))
        base, power, divisor = {'Q/3': ('Q', 1, 3.0), 'A8': ('A', 8, 1.0), 'A8/3': ('A', 8, 3.0), 'L4': ('L', 4, 1.0), 'L12': ('L', 12, 1.0)}.get(kind, (None, 0, 0))
        if base is None or self.base.get(base, (None,))[0] != g6:
            return self.eigen_reference(m)
        r0, u0 = self.base[base][1]
        entries = 0.5 * EPS * float(np.linalg.norm(np.array(m))) if divisor != 1.0 else 0.0
        pairs = sorted(((x ** power / divisor, power * abs(x) ** (power - 1) * u / divisor + entries) for x, u in zip(r0, u0)),
                       reverse=True)
        return [p[0] for p in pairs], [p[1] for p in pairs]

    def symmetry(self, g6, kind, m, items):
        """Whether the items may read m: refused alike at every scale, and
        only near the line 1e-6 of the largest entry otherwise than it says."""
        n = len(m)
        largest = max(abs(x) for row in m for x in row)
        off = max(abs(Fraction(m[i][j]) - Fraction(m[j][i])) for i in range(n) for j in range(n))
        refused = sorted(k for k, v in items.items() if isinstance(v, str) and 'needs a' in v)
        if '@' in g6:
            self.verdicts[g6.split('@')[0]].add(tuple(refused))
        if off == 0:
            return True
        if refused and len(refused) < 6:
            self.bad(('symmetry', kind), '%s refused by %s only' % (g6, refused))
        ratio = off / Fraction(largest)
        if (ratio > Fraction(11, 10 ** 7) and not refused) or (ratio < Fraction(9, 10 ** 7) and refused):
            self.bad(('symmetry', kind), '%s off by %.3g of the largest entry, refused %s' % (g6, float(ratio), bool(refused)))
        for key in refused:
            self.refused[(key, kind)]['needs a symmetric matrix (right)'] += 1
        return not refused

    def judge(self, g6, kind, m, items):
        self.matrices += 1
        n = len(m)
        if not self.symmetry(g6, kind, m, items):
            return
        # What every item reads: the symmetric matrix of the lower triangle.
        m = [[m[max(i, j)][min(i, j)] for j in range(n)] for i in range(n)]
        eigen = items.get('EIGENVALUES')
        for place, name in ((0, 'FIRST'), (1, 'SECOND'), (n - 1, 'LAST')):
            if name not in items:
                continue
            key = (name, kind)
            got = items.pop(name)
            if isinstance(eigen, str) or isinstance(got, str):
                if isinstance(eigen, str) != isinstance(got, str):
                    self.bad(key, '%s %s beside EIGENVALUES %s' % (g6, got, eigen))
                else:
                    self.refused[key][got or eigen] += 1
                continue
            self.shown[key] += 1
            if got != [eigen[place]]:
                self.bad(key, '%s %s beside EIGENVALUES %s' % (g6, got, eigen[place]))
        cache = {}
        integers = is_integers(m)
        ref, allow = self.derived_reference(g6, kind, m)
        # A pick of its own EIGENVALUES, which proves only that eigenvalue.
        for place, name in ((0, 'FIRST1'), (1, 'SECOND1'), (n - 1, 'LAST1')):
            if name not in items:
                continue
            key = (name, kind)
            got = items.pop(name)
            if isinstance(got, str):
                self.refused[key][got] += 1
                continue
            self.shown[key] += 1
            verdict = self.value_ok(got[0], ref[place], allow[place])
            if verdict is not True:
                pr, pu = self.precise(m, cache)
                verdict = self.value_ok(got[0], pr[place], pu[place])
            if not verdict:
                self.bad(key, '%s %r (reference %.17g)' % (g6, got[0], ref[place]))
            if not isinstance(eigen, str) and got[0] != eigen[place]:
                self.differ[key] += 1
        det, rank = exact_det_rank(m)
        for name, values in items.items():
            key = (name, kind)
            if isinstance(values, str):
                self.refused[key][values] += 1
                continue
            self.shown[key] += 1
            if name == 'EIGENVALUES':
                verdicts = [self.value_ok(s, r, u) for s, r, u in zip(values, ref, allow)]
                if None in verdicts or False in verdicts:
                    pr, pu = self.precise(m, cache)
                    verdicts = [self.value_ok(s, r, u) for s, r, u in zip(values, pr, pu)]
                if not all(verdicts):
                    self.bad(key, '%s %s' % (g6, values))
            elif name == 'DETERMINANT':
                p = values[0]
                if p != 0.0:
                    ok = det != 0 and abs(Fraction(p) - det) <= Fraction(1, 10 ** 7) * abs(det)
                elif det == 0 or abs(det) < Fraction(1, 10 ** 6):
                    ok = True
                else:
                    # The rule's zero: an eigenvalue below 1e-6.
                    pr, _ = self.precise(m, cache)
                    ok = min(abs(x) for x in pr) < 1e-6
                if not ok:
                    self.bad(key, '%s %r (exact %.17g)' % (g6, p, float(det)))
            elif name == 'INERTIA':
                want = self.inertia(m, integers, rank, ref, allow, cache)
                if [int(x) for x in values] != want:
                    self.bad(key, '%s %s (exact %s)' % (g6, values, want))
            elif name == 'EIGENVECTORS':
                problem = self.vectors_problem(m, np.array(values).reshape(n, n), eigen)
                if problem:
                    self.bad(key, '%s %s' % (g6, problem))
            elif name in ('INVERT', 'CHOLESKY'):
                got = np.array(values).reshape(n, n)
                want = self.inverse_or_factor(m, name, det)
                if want is None:
                    self.bad(key, '%s shown for a matrix that is not positive definite' % g6)
                    continue
                scale = np.maximum(np.abs(want).max(axis=1)[:, None], np.abs(want).max(axis=0)[None, :])
                if not (np.abs(got - want) <= 1e-7 * scale).all():
                    self.bad(key, '%s off by %.3g of its row and column' % (g6, (np.abs(got - want) / scale).max()))

    def vectors_problem(self, m, v, eigen):
        """Why the columns v are not unit and orthogonal to the rounding,
        each of one block of linked rows, an eigenvector of that block to
        the rounding of its own norm, whatever the others', at the rank of
        its eigenvalue as EIGENVALUES shows it (when it does); else None."""
        n = len(m)
        ortho = np.abs(v.T @ v - np.eye(n)).max()
        if not ortho <= 16 * n * EPS:
            return 'orthogonality %.3g' % ortho
        block = [-1] * n
        for start in range(n):
            if block[start] >= 0:
                continue
            block[start], stack = start, [start]
            while stack:
                i = stack.pop()
                for j in range(n):
                    if block[j] < 0 and m[i][j] != 0.0:
                        block[j] = start
                        stack.append(j)
        for k in range(n):
            owners = {block[i] for i in range(n) if v[i][k] != 0.0}
            if len(owners) != 1:
                return 'column %d of %d blocks' % (k, len(owners))
            owner = owners.pop()
            rows = [i for i in range(n) if block[i] == owner]
            # At the block's own scale: no overflow at 2^1000, no underflow.
            _, e = math.frexp(max(abs(m[i][j]) for i in rows for j in rows) or 1.0)
            a = np.ldexp(np.array([[m[i][j] for j in rows] for i in rows]), -e)
            x = v[rows, k]
            product = a @ x
            rayleigh = float(x @ product)
            norm = np.abs(a).sum(axis=1).max()
            tolerance = 64 * len(rows) * EPS * norm
            residual = np.linalg.norm(product - rayleigh * x)
            if not residual <= tolerance:
                return 'column %d residual %.3g of its block' % (k, residual / norm)
            if isinstance(eigen, list):
                shown = math.ldexp(eigen[k], -e) if math.isfinite(eigen[k]) else None
                line = math.ldexp(1e-7, -e) if eigen[k] == 0.0 else 0.0
                if shown is not None and not abs(rayleigh - shown) <= tolerance + 1e-7 * abs(shown) + line:
                    return 'column %d of %.17g at the rank of %.17g' % (k, math.ldexp(rayleigh, e), eigen[k])
        return None

    def inertia(self, m, integers, rank, ref, allow, cache):
        n = len(m)
        if integers:
            zero = n - rank
            nonzero = sorted(range(n), key=lambda i: abs(ref[i]))[zero:]
            if any(abs(ref[i]) <= allow[i] for i in nonzero):
                ref, _ = self.precise(m, cache)
                nonzero = sorted(range(n), key=lambda i: abs(ref[i]))[zero:]
            return [sum(ref[i] < 0 for i in nonzero), zero, sum(ref[i] > 0 for i in nonzero)]
        if any(abs(abs(r) - 1e-6) <= u for r, u in zip(ref, allow)):
            ref, _ = self.precise(m, cache)
        return [sum(r < -1e-6 for r in ref), sum(abs(r) <= 1e-6 for r in ref), sum(r > 1e-6 for r in ref)]

    def inverse_or_factor(self, m, name, det):
        # In the normal range, times an even power of two (subnormal entries
        # lose their digits in numpy's products and under mpmath's tolerance).
        _, e = math.frexp(max(abs(x) for row in m for x in row) or 1.0)
        e -= e % 2
        if e:
            got = self.inverse_or_factor([[math.ldexp(x, -e) for x in row] for row in m], name, det)
            return None if got is None else np.ldexp(got, -e if name == 'INVERT' else e // 2)
        a = np.array(m)
        if det == 0 or min(np.linalg.eigvalsh(a)) <= 0 and min(mp_eigenvalues(m)) <= 0:
            return None
        cond = np.linalg.cond(a)
        if cond < 1e6:
            return np.linalg.inv(a) if name == 'INVERT' else np.linalg.cholesky(a)
        self.rechecked += 1
        x = mpmath.matrix(m)
        y = x ** -1 if name == 'INVERT' else mpmath.cholesky(x)
        return np.array([[float(y[i, j]) for j in range(len(m))] for i in range(len(m))])


def main():
    judge = Judge()
    current = None  # (g6, kind)
    matrix = None
    items = {}

    def flush():
        if current is not None and matrix is not None:
            judge.judge(current[0], current[1], matrix, items)

    for line in sys.stdin:
        parts = line.split()
        if len(parts) < 3:
            continue
        g6, kind, what = parts[0], parts[1], parts[2]
        if what == 'M':
            flush()
            current, items = (g6, kind), {}
            if parts[3].startswith('!'):
                matrix = None
                continue
            n = int(parts[3])
            flat = [float(x) for x in parts[4:]]
            matrix = [flat[i * n:(i + 1) * n] for i in range(n)]
            continue
        rest = line.split(None, 3)[3].strip() if len(parts) > 3 else ''
        if rest.startswith('!'):
            items[what] = rest[1:]
        else:
            items[what] = [float(x) for x in parts[3:]]
    flush()

    for base, seen in sorted(judge.verdicts.items()):
        if len(seen) > 1:
            judge.bad(('symmetry', 'scales'), '%s: verdicts %s' % (base, sorted(seen)))
    kinds = sorted({key[1] for key in list(judge.shown) + list(judge.refused) + list(judge.wrong)})
    names = ['EIGENVALUES', 'EIGENVECTORS', 'DETERMINANT', 'INERTIA', 'INVERT', 'CHOLESKY', 'FIRST', 'SECOND', 'LAST',
             'FIRST1', 'SECOND1', 'LAST1', 'symmetry']
    print('%d matrices judged, %d rechecked with mpmath' % (judge.matrices, judge.rechecked))
    print('%-12s %-10s %8s %8s %8s' % ('item', 'kind', 'shown', 'wrong', 'refused'))
    for name in names:
        for kind in kinds:
            key = (name, kind)
            if not (judge.shown[key] or judge.wrong[key] or judge.refused[key]):
                continue
            refused = sum(judge.refused[key].values())
            print('%-12s %-10s %8d %8d %8d' % (name, kind, judge.shown[key], judge.wrong[key], refused))
    print('FIRST1, SECOND1, LAST1: each of an EIGENVALUES of its own (proved alone); shown otherwise than by all:',
          dict((k[0] + ' ' + k[1], v) for k, v in sorted(judge.differ.items()) if v))
    print('refusals by message:')
    for key in sorted(judge.refused):
        for message, count in sorted(judge.refused[key].items()):
            print('  %-12s %-10s %8d  %s' % (key[0], key[1], count, message))
    print('wrong values, examples:')
    for key in sorted(judge.examples):
        for text in judge.examples[key]:
            print('  %-12s %-10s %s' % (key[0], key[1], text))


if __name__ == '__main__':
    main()
