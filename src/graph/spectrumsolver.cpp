#include "graph/spectrumsolver.h"

#include "graph/roundingnoise.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

namespace {

// sqrt(x^2 + y^2) without overflow, for the shift, whose ratio may be large.
double pythag(double x, double y)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax > ay) {
        const double r = ay / ax;
        return ax * std::sqrt(1.0 + r * r);
    }
    if (ay == 0.0)
        return 0.0;
    const double r = ax / ay;
    return ay * std::sqrt(1.0 + r * r);
}

} // namespace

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

bool SpectrumSolver::solve(int n)
{
    count = 0;
    noise = 0.0;
    if (n < 0 || n > MAX_ORDER)
        return false;
    // Entries beyond 1e150 are refused like non-finite ones: the rotations
    // below square them without scaling.
    quint32 linked[MAX_ORDER] = {};
    double rowSum[MAX_ORDER] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            const double x = std::fabs(a[i][j]);
            if (!(x <= 1e150))
                return false;
            rowSum[i] += x;
            if (j < i && x != 0.0) {
                rowSum[j] += x;
                linked[i] |= 1u << j;
                linked[j] |= 1u << i;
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
    quint32 blocks[MAX_ORDER];
    int blockCount = 0;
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
        blocks[blockCount++] = block;
    }
    // A row's sum lies within its block: the largest in a block bounds the
    // block's 2-norm.
    double norms[MAX_ORDER] = {};
    for (int b = 0; b < blockCount; ++b)
        for (quint32 m = blocks[b]; m; m &= m - 1)
            norms[b] = std::max(norms[b], rowSum[qCountTrailingZeroBits(m)]);
    if (blockCount == 1) {
        noise = roundingNoise(n, norms[0]);
        return solveBlock(n, d);
    }
    // The matrix is kept in the upper triangle, which the decomposition of a
    // block in the leading rows never touches, and its diagonal aside.
    double diagonal[MAX_ORDER];
    for (int i = 0; i < n; ++i) {
        diagonal[i] = a[i][i];
        for (int j = 0; j < i; ++j)
            a[j][i] = a[i][j];
    }
    double found[MAX_ORDER];
    int done = 0;
    double largest = 0.0;
    for (int b = 0; b < blockCount; ++b) {
        int member[MAX_ORDER];
        int k = 0;
        for (quint32 m = blocks[b]; m; m &= m - 1)
            member[k++] = qCountTrailingZeroBits(m);
        for (int r = 0; r < k; ++r) {
            for (int c = 0; c < r; ++c)
                a[r][c] = a[member[c]][member[r]];
            a[r][r] = diagonal[member[r]];
        }
        noise = roundingNoise(k, norms[b]);
        largest = std::max(largest, noise);
        if (!solveBlock(k, found + done))
            return false;
        done += k;
    }
    noise = largest;
    std::copy(found, found + n, d);
    std::sort(d, d + n, std::greater<double>());
    return true;
}

// The eigenvalues of the leading n x n block of a into out, decreasing; those
// within noise of 0 as exactly 0.
bool SpectrumSolver::solveBlock(int n, double *out)
{
    tridiagonalise(n);
    if (!diagonalise(n))
        return false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(d[i]))
            return false;
        out[i] = std::fabs(d[i]) <= noise ? 0.0 : d[i];
    }
    std::sort(out, out + n, std::greater<double>());
    return true;
}

// Householder reflections from the last row up, on the lower triangle: the
// diagonal into d, the subdiagonal into e[1..n-1].
void SpectrumSolver::tridiagonalise(int n)
{
    for (int i = n - 1; i > 0; --i) {
        const int l = i - 1;
        double h = 0.0;
        if (l > 0) {
            double scale = 0.0;
            for (int k = 0; k <= l; ++k)
                scale += std::fabs(a[i][k]);
            if (scale == 0.0) {
                e[i] = a[i][l];
            } else {
                for (int k = 0; k <= l; ++k) {
                    a[i][k] /= scale;
                    h += a[i][k] * a[i][k];
                }
                double f = a[i][l];
                double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                a[i][l] = f - g;
                f = 0.0;
                for (int j = 0; j <= l; ++j) {
                    g = 0.0;
                    for (int k = 0; k <= j; ++k)
                        g += a[j][k] * a[i][k];
                    for (int k = j + 1; k <= l; ++k)
                        g += a[k][j] * a[i][k];
                    e[j] = g / h;
                    f += e[j] * a[i][j];
                }
                const double hh = f / (h + h);
                for (int j = 0; j <= l; ++j) {
                    f = a[i][j];
                    g = e[j] - hh * f;
                    e[j] = g;
                    for (int k = 0; k <= j; ++k)
                        a[j][k] -= f * e[k] + g * a[i][k];
                }
            }
        } else {
            e[i] = a[i][l];
        }
    }
    e[0] = 0.0;
    for (int i = 0; i < n; ++i)
        d[i] = a[i][i];
}

// Implicit QL with shifts on the tridiagonal (d, e); false when an
// eigenvalue does not converge within 50 iterations.
bool SpectrumSolver::diagonalise(int n)
{
    for (int i = 1; i < n; ++i)
        e[i - 1] = e[i];
    e[n - 1] = 0.0;
    for (int l = 0; l < n; ++l) {
        int iterations = 0;
        int m;
        do {
            for (m = l; m < n - 1; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) <= DBL_EPSILON * dd)
                    break;
            }
            if (m == l)
                break;
            if (++iterations > 50)
                return false;
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = pythag(g, 1.0);
            g = d[m] - d[l] + e[l] / (g + (g >= 0.0 ? r : -r));
            double s = 1.0, c = 1.0, p = 0.0;
            int i;
            bool deflated = false;
            for (i = m - 1; i >= l; --i) {
                const double f = s * e[i];
                const double b = c * e[i];
                r = std::sqrt(f * f + g * g);
                e[i + 1] = r;
                if (r == 0.0) {
                    // An underflow split the matrix: restart on the shorter part.
                    d[i + 1] -= p;
                    e[m] = 0.0;
                    deflated = true;
                    break;
                }
                const double inverse = 1.0 / r;
                s = f * inverse;
                c = g * inverse;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
            }
            if (deflated)
                continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        } while (true);
    }
    return true;
}
