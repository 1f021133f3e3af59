#include "graph/spectrumsolver.h"

#include "graph/householder.h"
#include "graph/roundingnoise.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>

bool SpectrumSolver::solve(const QVector<QVector<double> > &m, int n)
{
    if (n < 0 || n > MAX_ORDER || m.size() < n)
        return false;
    for (int i = 0; i < n; ++i) {
        const QVector<double> &row = m.at(i);
        if (row.size() < n)
            return false;
        for (int j = 0; j < n; ++j) {
            if (!std::isfinite(row.at(j)))
                return false;
            if (j <= i)
                a[i][j] = row.at(j);
        }
    }
    return solve(n);
}

bool SpectrumSolver::solve(int n, int scaledBy)
{
    count = 0;
    scale = scaledBy;
    noise = 0.0;
    if (n < 0 || n > MAX_ORDER)
        return false;
    // Entries beyond 1e150 are refused like non-finite ones: the rotations
    // below square them without scaling. The matrix is kept in the upper
    // triangle and its diagonal aside, for the blocks and the exact nullity.
    quint32 linked[MAX_ORDER] = {};
    double rowSum[MAX_ORDER] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            const double entry = a[i][j];
            const double x = std::fabs(entry);
            if (!(x <= 1e150))
                return false;
            rowSum[i] += x;
            if (j < i) {
                a[j][i] = entry;
                if (x != 0.0) {
                    rowSum[j] += x;
                    linked[i] |= 1u << j;
                    linked[j] |= 1u << i;
                }
            } else {
                diagonal[i] = entry;
            }
        }
    count = n;
    if (n == 0)
        return true;
    // Each block of rows linked by nonzero entries (a component of the graph)
    // is decomposed alone: its rounding then follows its own entries, and a
    // row with nothing off the diagonal gives its entry exactly, whatever the
    // scale of the others.
    const quint32 all = n == 32 ? ~0u : (1u << n) - 1u;
    quint32 reached = 0;
    double found[MAX_ORDER];
    double foundBound[MAX_ORDER];
    int done = 0;
    while (reached != all) {
        quint32 block = 0;
        quint32 fresh = 1u << qCountTrailingZeroBits(~reached & all);
        while (fresh) {
            block |= fresh;
            quint32 next = 0;
            for (quint32 f = fresh; f; f &= f - 1)
                next |= linked[qCountTrailingZeroBits(f)];
            fresh = next & ~block;
        }
        reached |= block;
        int member[MAX_ORDER];
        int k = 0;
        // A row's sum lies within its block: the largest bounds the block's
        // 2-norm.
        double norm = 0.0;
        for (quint32 m = block; m; m &= m - 1) {
            member[k++] = qCountTrailingZeroBits(m);
            norm = std::max(norm, rowSum[member[k - 1]]);
        }
        for (int r = 0; r < k; ++r) {
            for (int c = 0; c < r; ++c)
                a[r][c] = a[member[c]][member[r]];
            a[r][r] = diagonal[member[r]];
        }
        solveBlock(k, member, norm, found + done, foundBound + done);
        done += k;
    }
    // Decreasing. Most often (a connected graph, no zero proved) the bounds
    // are all alike and stay where they are.
    bool alike = true;
    for (int i = 0; i < n; ++i)
        alike = alike && foundBound[i] == foundBound[0];
    if (alike) {
        std::copy(found, found + n, d);
        std::sort(d, d + n, std::greater<double>());
        std::fill(errorBound, errorBound + n, foundBound[0]);
        return true;
    }
    // Else by insertion (equal values keep their order), each value with
    // where it came from; its bound follows in one pass.
    int from[MAX_ORDER];
    for (int i = 0; i < n; ++i) {
        const double value = found[i];
        int at = i;
        for (; at > 0 && d[at - 1] < value; --at) {
            d[at] = d[at - 1];
            from[at] = from[at - 1];
        }
        d[at] = value;
        from[at] = i;
    }
    for (int i = 0; i < n; ++i)
        errorBound[i] = foundBound[from[i]];
    return true;
}

// Read from the matrix kept (upper triangle and diagonal) only when asked:
// a search's invariants never ask, and every graph would pay it.
bool SpectrumSolver::integers() const
{
    const auto integer = [](double x) {
        x = std::fabs(x);
        return x <= 9007199254740992.0 && std::floor(x) == x;
    };
    for (int i = 0; i < count; ++i) {
        if (!integer(diagonal[i]))
            return false;
        for (int j = 0; j < i; ++j)
            if (!integer(a[j][i]))
                return false;
    }
    return true;
}

// The eigenvalues of the block of the given members, held in the leading
// k x k rows of a, into out, each with its bound: for a block of integers
// those that are 0 in truth as exactly 0, with the bound 0.
void SpectrumSolver::solveBlock(int k, const int *member, double rowSumNorm, double *out, double *outBound)
{
    tridiagonalise(k);
    for (int i = 0; i < k; ++i) {
        tridiagonal[i] = d[i];
        coupling[i] = i + 1 < k ? e[i + 1] : 0.0;
    }
    bool finite = diagonalise(k);
    for (int i = 0; finite && i < k; ++i)
        finite = std::isfinite(d[i]);
    if (!finite)
        bisect(k, tridiagonal, coupling, d);
    double largest = 0.0;
    for (int i = 0; i < k; ++i)
        largest = std::max(largest, std::fabs(d[i]));
    noise = std::max(noise, eigenRounding(k, largest));
    const double bound = eigenvalueBound(k, largest);
    std::copy(d, d + k, out);
    std::fill(outBound, outBound + k, bound);
    // A block of integers has exactly its nullity of zero eigenvalues, the
    // ones nearest 0; it is worked out only when the widest rounding could
    // hide a zero.
    const double widest = std::max(roundingNoise(k, rowSumNorm), bound);
    bool near = false;
    for (int i = 0; i < k && !near; ++i)
        near = std::fabs(out[i]) <= widest;
    if (!near)
        return;
    const double *upper = &a[0][0];
    const double *diag = diagonal;
    const auto cell = [upper, diag, member](int r, int c) {
        return r == c ? diag[member[r]] : upper[member[c] * MAX_ORDER + member[r]];
    };
    const bool loaded = scale == 0 ? exact.load(k, cell)
                                   : exact.load(k, [&cell, this](int r, int c) { return std::ldexp(cell(r, c), scale); });
    if (!loaded)
        return;
    const int zeros = exact.nullity();
    bool chosen[MAX_ORDER] = {};
    for (int z = 0; z < zeros && z < k; ++z) {
        int nearest = -1;
        for (int i = 0; i < k; ++i)
            if (!chosen[i] && (nearest < 0 || std::fabs(out[i]) < std::fabs(out[nearest])))
                nearest = i;
        chosen[nearest] = true;
        out[nearest] = 0.0;
        outBound[nearest] = 0.0;
    }
}

// Householder reflections from the last row up, on the lower triangle: the
// diagonal into d, the subdiagonal into e[1..n-1].
void SpectrumSolver::tridiagonalise(int n)
{
    householderTridiagonal(a, n, d, e, false);
}

// Implicit QL with shifts on the tridiagonal (d, e); false when an
// eigenvalue does not converge within 30 iterations.
bool SpectrumSolver::diagonalise(int n)
{
    return tridiagonalQL(n, d, e, [](int, double, double) {});
}

namespace {

// How many eigenvalues of the tridiagonal lie below x (Sylvester's law of
// inertia on its LDL^T factorization); a pivot nearer 0 than pivmin is moved
// away so that none divides by 0.
int countBelow(int n, const double *d, const double *e2, double x, double pivmin)
{
    int below = 0;
    double q = d[0] - x;
    for (int i = 0;;) {
        if (std::fabs(q) < pivmin)
            q = -pivmin;
        below += q < 0.0;
        if (++i == n)
            return below;
        q = d[i] - x - e2[i - 1] / q;
    }
}

} // namespace

void SpectrumSolver::bisect(int n, const double *diagonal, const double *offDiagonal, double *out)
{
    if (n <= 0)
        return;
    // Gershgorin's interval holds every eigenvalue.
    double e2[MAX_ORDER];
    double low = diagonal[0], high = diagonal[0], largestE2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double left = i > 0 ? std::fabs(offDiagonal[i - 1]) : 0.0;
        const double right = i + 1 < n ? std::fabs(offDiagonal[i]) : 0.0;
        low = std::min(low, diagonal[i] - left - right);
        high = std::max(high, diagonal[i] + left + right);
        if (i + 1 < n) {
            e2[i] = offDiagonal[i] * offDiagonal[i];
            largestE2 = std::max(largestE2, e2[i]);
        }
    }
    const double norm = std::max(std::fabs(low), std::fabs(high));
    if (norm == 0.0) {
        std::fill(out, out + n, 0.0);
        return;
    }
    const double pivmin = DBL_MIN * std::max(1.0, largestE2);
    const double margin = 2.0 * DBL_EPSILON * norm + pivmin;
    low -= margin;
    high += margin;
    const double tolerance = DBL_EPSILON * norm;
    for (int k = 0; k < n; ++k) {
        // Eigenvalue k (from the smallest) lies in [lo, hi): below lo there
        // are at most k eigenvalues, below hi more than k.
        double lo = k > 0 ? out[k - 1] - margin : low, hi = high;
        if (countBelow(n, diagonal, e2, lo, pivmin) > k)
            lo = low;
        // Each halving gains a bit: 2100 of them reach any width a double
        // can tell apart.
        for (int step = 0; step < 2100 && hi - lo > tolerance; ++step) {
            const double mid = 0.5 * (lo + hi);
            if (mid <= lo || mid >= hi)
                break;
            if (countBelow(n, diagonal, e2, mid, pivmin) > k)
                hi = mid;
            else
                lo = mid;
        }
        out[k] = 0.5 * (lo + hi);
    }
}
