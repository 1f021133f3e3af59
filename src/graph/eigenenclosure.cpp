#include "graph/eigenenclosure.h"

#include "graph/compensateddot.h"
#include "graph/eig.h"
#include "graph/householder.h"
#include "graph/roundingnoise.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <vector>

// The compensated products lean on std::fma: where the processor has it,
// the loops that make them are compiled a second time to use it inline (the
// results are the same, bit for bit: fma rounds once either way). Not under
// the thread checker, whose runtime is not up yet when the loader picks a
// clone.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define QVN_FMA_CLONES __attribute__((target_clones("fma", "default")))
#else
#define QVN_FMA_CLONES
#endif

namespace {

// The unit roundoff of doubles.
constexpr double U = 0x1p-53;

// Every bound below is a sum, product or quotient of at most a few hundred
// doubles, each rounding off by at most U of its result, or 2^-1075 below the
// normal range: widening by 2^-40 of itself and 2^-1060 covers them all, in
// the direction that keeps the bound a bound.
double up(double x)
{
    return x + std::fabs(x) * 0x1p-40 + 0x1p-1060;
}

double down(double x)
{
    return x - std::fabs(x) * 0x1p-40 - 0x1p-1060;
}

// By how much a compensated dot product of n terms, result, may miss the
// exact one, absSum being the sum of the terms' sizes: Ogita, Rump and
// Oishi bound it by U |exact| + gamma_n^2 absSum, gamma_n = n U / (1 - n U),
// and |exact| <= |result| + the miss; twice that, and the products that
// underflow, which the exact transformations lose (2^-1074 each at most).
double dotError(int n, double result, double absSum)
{
    const double gamma = n * U / (1.0 - n * U);
    return up(2.0 * U * std::fabs(result) + 2.0 * gamma * gamma * absSum + n * 0x1p-1070);
}

using Matrix = QVector<QVector<double> >;

// Many compensated sums of products at once, each made as compensatedDot
// makes it: term k of sum i is a[i] * factor, the terms of every sum added
// in the same order, so that each comes out the same, bit for bit; side by
// side, the sums do not wait on each other. size[i] sums the terms' sizes.
struct Lanes {
    double sum[EigenEnclosure::MAX_ORDER];
    double error[EigenEnclosure::MAX_ORDER];
    double size[EigenEnclosure::MAX_ORDER];

    void clear(int count)
    {
        std::fill(sum, sum + count, 0.0);
        std::fill(error, error + count, 0.0);
        std::fill(size, size + count, 0.0);
    }

    void add(int from, int to, const double *a, double factor)
    {
        for (int i = from; i < to; ++i)
            size[i] += std::fabs(compensatedStep(sum[i], error[i], a[i], factor));
    }

    double value(int i) const { return sum[i] + error[i]; }
};

// Y = M X by compensated products into y (column j at y[j n ..]) with the
// sizes of their terms into sizes, laid out alike: column j of Y is the sum
// over k of column k of M times x[k][j].
QVN_FMA_CLONES void product(const Matrix &m, const Matrix &x, int n, double *y, double *sizes)
{
    std::vector<double> columns(size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            columns[size_t(k) * n + i] = m[i][k];
    Lanes lanes;
    for (int j = 0; j < n; ++j) {
        lanes.clear(n);
        for (int k = 0; k < n; ++k)
            lanes.add(0, n, &columns[size_t(k) * n], x[k][j]);
        for (int i = 0; i < n; ++i) {
            y[size_t(j) * n + i] = lanes.value(i);
            sizes[size_t(j) * n + i] = lanes.size[i];
        }
    }
}

// B = X^T M X, with e[i][j] >= |b[i][j] - exact|: first Y = M X, then X^T Y
// on the Y held, whose own error reaches B through |X|^T. False on a value
// that is not finite.
QVN_FMA_CLONES bool congruence(const Matrix &m, const Matrix &x, int n, Matrix &b, Matrix &e)
{
    std::vector<double> y(size_t(n) * n), ey(size_t(n) * n);
    product(m, x, n, y.data(), ey.data());
    for (size_t i = 0; i < y.size(); ++i)
        ey[i] = dotError(n, y[i], ey[i]);
    b = e = Matrix(n, QVector<double>(n));
    // Column j of B on and below the diagonal: row k of X times y[k][j],
    // summed over k.
    Lanes lanes;
    double carried[EigenEnclosure::MAX_ORDER];
    for (int j = 0; j < n; ++j) {
        const double *yj = &y[size_t(j) * n], *eyj = &ey[size_t(j) * n];
        lanes.clear(n);
        std::fill(carried, carried + n, 0.0);
        for (int k = 0; k < n; ++k) {
            const double *xk = x[k].constData();
            lanes.add(j, n, xk, yj[k]);
            for (int i = j; i < n; ++i)
                carried[i] += std::fabs(xk[i]) * eyj[k];
        }
        for (int i = j; i < n; ++i) {
            // Exact B is symmetric: the lower triangle serves for both.
            const double v = lanes.value(i);
            const double error = up(dotError(n, v, lanes.size[i]) + up(carried[i]));
            if (!std::isfinite(v) || !std::isfinite(error))
                return false;
            b[i][j] = b[j][i] = v;
            e[i][j] = e[j][i] = error;
        }
    }
    return true;
}

// An upper bound on ||X^T X - I||_2: the largest row sum of |X^T X - I|
// bounds it (a symmetric matrix's 2-norm is at most its infinity norm).
// X^T X is symmetric: each entry off the diagonal is worked out once, for
// both of its rows.
QVN_FMA_CLONES double departure(const Matrix &x, int n)
{
    double rowSums[EigenEnclosure::MAX_ORDER] = {};
    Lanes lanes;
    for (int j = 0; j < n; ++j) {
        lanes.clear(n);
        for (int k = 0; k < n; ++k)
            lanes.add(j, n, x[k].constData(), x[k][j]);
        for (int i = j; i < n; ++i) {
            const double g = lanes.value(i);
            const double term = up(std::fabs(g - (i == j ? 1.0 : 0.0)) + dotError(n, g, lanes.size[i]));
            rowSums[i] += term;
            if (j != i)
                rowSums[j] += term;
        }
    }
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, up(rowSums[i]));
    return std::isfinite(largest) ? largest : 1.0;
}

// Encloses the eigenvalues of the block of b on the rows of s (sorted by
// diagonal entry), which are eigenvalues offset.. offset + |s| - 1 of b
// (from the smallest) to within extra. A cut of s into its lower rows L and
// upper rows U whose Gershgorin unions (each block alone) are delta apart
// moves no eigenvalue by more than eps^2 / delta, eps = ||B_LU||_2 (Li and
// Li; Mathias), and keeps L's eigenvalues the lowest: each block is then
// enclosed alone, one cut more in its error. The widest gap is cut first, so
// that small eigenvalues part from large ones before anything else adds to
// their error. With no gap left, Gershgorin's union, one interval, holds
// them all.
struct Splitter {
    double *lower, *upper;
    // In the sorted order: the diagonal, its error, and the coupling of two
    // rows (|b| + e; 0 on the diagonal), symmetric as b and e are.
    double centre[EigenEnclosure::MAX_ORDER];
    double own[EigenEnclosure::MAX_ORDER];
    double coupling[EigenEnclosure::MAX_ORDER][EigenEnclosure::MAX_ORDER];

    Splitter(const Matrix &b, const Matrix &e, const int *sorted, int n, double *low, double *high)
        : lower(low), upper(high)
    {
        for (int a = 0; a < n; ++a) {
            const int i = sorted[a];
            centre[a] = b[i][i];
            own[a] = e[i][i];
            for (int t = 0; t < n; ++t) {
                const int j = sorted[t];
                coupling[a][t] = i == j ? 0.0 : std::fabs(b[i][j]) + e[i][j];
            }
        }
    }

    double radius(int a, double sum) const { return up(own[a] + up(sum)); }

    // Rows from..from + m - 1 of the sorted order, contiguous, so that both
    // parts of a cut are too.
    void split(int from, int m, int offset, double extra) const
    {
        // Row a's coupling within the rows below c is before[a] once those
        // are added, in their order; within the rows from c on after[a],
        // added from the last down. top[c] and bottom[c]: the ends of the
        // two unions of a cut at c.
        double before[EigenEnclosure::MAX_ORDER] = {}, after[EigenEnclosure::MAX_ORDER] = {};
        double top[EigenEnclosure::MAX_ORDER + 1], bottom[EigenEnclosure::MAX_ORDER + 1];
        for (int c = 1; c <= m; ++c) {
            const double *added = &coupling[from + c - 1][from];
            for (int a = 0; a < m; ++a)
                before[a] += added[a];
            double t = -HUGE_VAL;
            for (int a = 0; a < c; ++a)
                t = std::max(t, up(centre[from + a] + radius(from + a, before[a])));
            top[c] = t;
        }
        for (int c = m - 1; c >= 1; --c) {
            const double *added = &coupling[from + c][from];
            for (int a = 0; a < m; ++a)
                after[a] += added[a];
            double t = HUGE_VAL;
            for (int a = c; a < m; ++a)
                t = std::min(t, down(centre[from + a] - radius(from + a, after[a])));
            bottom[c] = t;
        }
        int cut = -1;
        double gap = 0.0;
        for (int c = 1; c < m; ++c)
            if (top[c] < bottom[c] && down(bottom[c] - top[c]) > gap) {
                gap = down(bottom[c] - top[c]);
                cut = c;
            }
        if (cut < 0) {
            // before[] holds whole rows now.
            double low = HUGE_VAL, high = -HUGE_VAL;
            for (int a = 0; a < m; ++a) {
                const double r = radius(from + a, before[a]);
                low = std::min(low, down(centre[from + a] - r));
                high = std::max(high, up(centre[from + a] + r));
            }
            for (int t = 0; t < m; ++t) {
                lower[offset + t] = down(low - extra);
                upper[offset + t] = up(high + extra);
            }
            return;
        }
        // ||B_LU||_2 <= its Frobenius norm, each entry at most |b| + e.
        double squares = 0.0;
        for (int a = 0; a < cut; ++a)
            for (int t = cut; t < m; ++t)
                squares += coupling[from + a][from + t] * coupling[from + a][from + t];
        const double moved = up(extra + up(up(squares) / gap));
        split(from, cut, offset, moved);
        split(from + cut, m - cut, offset + cut, moved);
    }
};

// Column c of an n x n matrix at [c][0..n-1].
using Columns = double[EigenEnclosure::MAX_ORDER][EigenEnclosure::MAX_ORDER];

// Eigenvectors of the symmetric m (its lower triangle read) into the
// columns of z: Householder's reduction to tridiagonal form and QL with
// implicit shifts, as the solver's, every transformation accumulated. False
// when QL does not converge or an eigenvalue is not finite.
bool tridiagonalVectors(const Matrix &m, int n, Columns z)
{
    double a[EigenEnclosure::MAX_ORDER][EigenEnclosure::MAX_ORDER];
    double d[EigenEnclosure::MAX_ORDER], e[EigenEnclosure::MAX_ORDER];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a[i][j] = m[i][j];
    householderTridiagonal(a, n, d, e, true);
    // Row r of the product at a[r][..]: z holds it by columns.
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            z[c][r] = a[r][c];
    const bool converged = tridiagonalQL(n, d, e, [z, n](int i, double s, double c) {
        double *zi = z[i], *next = z[i + 1];
        for (int k = 0; k < n; ++k) {
            const double f = next[k];
            next[k] = s * zi[k] + c * f;
            zi[k] = c * zi[k] - s * f;
        }
    });
    if (!converged)
        return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(d[i]))
            return false;
    return true;
}

// Turns the columns of x by Jacobi's rotations on B = X^T M X, computed by
// compensated products, until every entry off its diagonal is rounding
// beside the geometric mean of its two diagonal entries; the turned columns
// are again compensated products. Most entries already are: each sweep
// rotates only the pairs left, and on nearly diagonal B two or three sweeps
// end it. False on a value that is not finite.
QVN_FMA_CLONES bool turnColumns(const Matrix &m, int n, Matrix &x)
{
    Matrix bm, e;
    if (!congruence(m, x, n, bm, e))
        return false;
    Columns b, v;
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c) {
            b[a][c] = bm[a][c];
            v[a][c] = a == c ? 1.0 : 0.0;
        }
    for (int sweep = 0; sweep < 30; ++sweep) {
        bool rotated = false;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                const double apq = b[p][q];
                if (apq == 0.0 || std::fabs(apq) <= 0x1p-53 * std::sqrt(std::fabs(b[p][p])) * std::sqrt(std::fabs(b[q][q])))
                    continue;
                rotated = true;
                const double theta = (b[q][q] - b[p][p]) / (2.0 * apq);
                const double t = std::fabs(theta) > 1e150 ? 0.5 / theta
                                                           : (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
                b[p][p] -= t * apq;
                b[q][q] += t * apq;
                b[p][q] = b[q][p] = 0.0;
                for (int r = 0; r < n; ++r) {
                    if (r != p && r != q) {
                        const double brp = b[r][p], brq = b[r][q];
                        b[r][p] = b[p][r] = c * brp - sn * brq;
                        b[r][q] = b[q][r] = sn * brp + c * brq;
                    }
                    const double vrp = v[r][p], vrq = v[r][q];
                    v[r][p] = c * vrp - sn * vrq;
                    v[r][q] = sn * vrp + c * vrq;
                }
            }
        if (!rotated)
            break;
    }
    // Row r of X V: the sum over a of row a of V times x[r][a].
    Lanes lanes;
    for (int r = 0; r < n; ++r) {
        lanes.clear(n);
        for (int a = 0; a < n; ++a)
            lanes.add(0, n, v[a], x[r][a]);
        for (int c = 0; c < n; ++c) {
            x[r][c] = lanes.value(c);
            if (!std::isfinite(x[r][c]))
                return false;
        }
    }
    return true;
}

} // namespace

EigenEnclosure::EigenEnclosure(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x, int n)
{
    if (n < 1 || n > MAX_ORDER || m.size() < n || x.size() < n)
        return;
    for (int i = 0; i < n; ++i) {
        if (m[i].size() < n || x[i].size() < n)
            return;
        for (int j = 0; j < n; ++j)
            if (!(std::fabs(m[i][j]) <= 1.0) || m[i][j] != m[j][i] || !(std::fabs(x[i][j]) <= 2.0))
                return;
    }
    order = n;
    enclose(m, x);
}

QVector<QVector<double> > EigenEnclosure::vectors(const QVector<QVector<double> > &m, int n)
{
    if (n < 1 || n > MAX_ORDER || m.size() < n)
        return Matrix();
    for (int i = 0; i < n; ++i)
        if (m[i].size() < n)
            return Matrix();
    // Householder and QL give vectors right to about eps ||M||: for
    // eigenvalues below that they are only some basis of their space.
    Columns z;
    if (!tridiagonalVectors(m, n, z)) {
        // Rotations instead, to the rounding of n times the largest entry,
        // a bound on the norm.
        double largest = 0.0;
        for (int i = 0; i < n; ++i)
            largest = std::max(largest, std::fabs(*std::max_element(m[i].begin(), m[i].begin() + n, [](double x, double y) {
                return std::fabs(x) < std::fabs(y);
            })));
        const Eig rotations(m, n, -1, true, nullptr, eigenRounding(n, n * largest));
        if (!rotations.succeeded())
            return Matrix();
        const Matrix v = rotations.eigvecs();
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                z[c][r] = v[r][c];
    }
    Matrix x(n, QVector<double>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            x[r][c] = z[c][r];
    return x;
}

QVector<QVector<double> > EigenEnclosure::refine(const QVector<QVector<double> > &m, QVector<QVector<double> > x, int n)
{
    // Rotations on X^T M X, nearly diagonal where it matters and held to far
    // better than eps ||M|| by the compensated products, resolve each
    // eigenvalue to about eps of itself (a matrix whose off-diagonal entries
    // are small beside the geometric means of their diagonal ones keeps its
    // small eigenvalues under Jacobi's rotations).
    if (x.size() < n || (n >= 2 && !turnColumns(m, n, x)))
        return Matrix();
    return x;
}

void EigenEnclosure::enclose(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x)
{
    const int n = order;
    Matrix b, e;
    if (!congruence(m, x, n, b, e))
        return;
    // M = X^-T B X^-1: by Ostrowski's theorem eigenvalue j of M (in order) is
    // theta_j times eigenvalue j of B, theta_j between the extreme
    // eigenvalues of (X^T X)^-1, within 1 / (1 + eta) and 1 / (1 - eta).
    const double eta = departure(x, n);
    if (!(eta < 0.5))
        return;
    const double thetaLow = down(1.0 / up(1.0 + eta)), thetaHigh = up(1.0 / down(1.0 - eta));
    std::vector<int> rows(static_cast<size_t>(n));
    std::iota(rows.begin(), rows.end(), 0);
    std::sort(rows.begin(), rows.end(), [&b](int i, int j) { return b[i][i] < b[j][j]; });
    double low[MAX_ORDER], high[MAX_ORDER];
    Splitter(b, e, rows.data(), n, low, high).split(0, n, 0, 0.0);
    for (int j = 0; j < n; ++j) {
        double l = low[j], h = high[j];
        if (l >= 0.0) {
            l = down(l * thetaLow);
            h = up(h * thetaHigh);
        } else if (h <= 0.0) {
            l = down(l * thetaHigh);
            h = up(h * thetaLow);
        } else {
            l = down(l * thetaHigh);
            h = up(h * thetaHigh);
        }
        const int k = n - 1 - j;
        found[k] = std::isfinite(l) && std::isfinite(h);
        lower[k] = l;
        upper[k] = h;
    }
}
