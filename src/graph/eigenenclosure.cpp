#include "graph/eigenenclosure.h"

#include "graph/compensateddot.h"
#include "graph/eig.h"
#include "graph/householder.h"
#include "graph/provedbound.h"
#include "graph/roundingnoise.h"
#include "graph/spectrumsolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

// The compensated products lean on std::fma: where the processor has it,
// the loops that make them are compiled a second time to use it inline (the
// results are the same, bit for bit: fma rounds once either way). Not under
// the thread checker, whose runtime is not up yet when the loader picks a
// clone.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define QVN_FMA_CLONES __attribute__((target_clones("fma", "default")))
// The plain products likewise, for wider vectors: the same operations on
// each entry (no fma there, which would round differently), so the same bits.
#define QVN_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QVN_FMA_CLONES
#define QVN_WIDE_CLONES
#endif

namespace {

using ProvedBound::U;
using ProvedBound::down;
using ProvedBound::dotError;
using ProvedBound::up;

using Matrix = QVector<QVector<double> >;
// An n x n matrix in the leading block, on the stack: the proofs run on
// every evaluation of a search, and under a memory limit every thread's
// allocations wait on one lock.
using Square = double[EigenEnclosure::MAX_ORDER][EigenEnclosure::MAX_ORDER];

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
    double columns[EigenEnclosure::MAX_ORDER * EigenEnclosure::MAX_ORDER];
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
QVN_FMA_CLONES bool congruence(const Matrix &m, const Matrix &x, int n, Square &b, Square &e)
{
    double y[EigenEnclosure::MAX_ORDER * EigenEnclosure::MAX_ORDER];
    double ey[EigenEnclosure::MAX_ORDER * EigenEnclosure::MAX_ORDER];
    product(m, x, n, y, ey);
    for (int i = 0; i < n * n; ++i)
        ey[i] = dotError(n, y[i], ey[i]);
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

// The largest row sum of a symmetric matrix of terms of at least 0, each
// added once for both of its rows, rounded up: 1 when not finite, which
// refuses every enclosure.
struct RowSums {
    double sum[EigenEnclosure::MAX_ORDER] = {};

    void add(int i, int j, double term)
    {
        sum[i] += term;
        if (j != i)
            sum[j] += term;
    }

    double largest(int n) const
    {
        double most = 0.0;
        for (int i = 0; i < n; ++i)
            most = std::max(most, up(sum[i]));
        return std::isfinite(most) ? most : 1.0;
    }
};

// An upper bound on ||X^T X - I||_2: the largest row sum of |X^T X - I|
// bounds it (a symmetric matrix's 2-norm is at most its infinity norm).
// X^T X is symmetric: each entry off the diagonal is worked out once, for
// both of its rows.
QVN_FMA_CLONES double departure(const Matrix &x, int n)
{
    RowSums rowSums;
    Lanes lanes;
    for (int j = 0; j < n; ++j) {
        lanes.clear(n);
        for (int k = 0; k < n; ++k)
            lanes.add(j, n, x[k].constData(), x[k][j]);
        for (int i = j; i < n; ++i) {
            const double g = lanes.value(i);
            rowSums.add(i, j, up(std::fabs(g - (i == j ? 1.0 : 0.0)) + dotError(n, g, lanes.size[i])));
        }
    }
    return rowSums.largest(n);
}

// By how much a dot product of n terms in plain doubles may miss the exact
// one, absSum being the sum of the terms' sizes: gamma_n absSum (each of the
// n products and sums rounds by at most U of itself), and the products that
// underflow.
double plainError(int n, double absSum)
{
    const double gamma = n * U / (1.0 - n * U);
    return up(gamma * absSum + n * 0x1p-1070);
}

// An upper bound on the 2-norm of the n doubles at v, stride apart.
double normAbove(const double *v, int n, size_t stride = 1)
{
    double squares = 0.0;
    for (int k = 0; k < n; ++k)
        squares += v[k * stride] * v[k * stride];
    return up(std::sqrt(up(squares)));
}

// The sum over k of row k of a times factor(k), in plain doubles, into
// out[from..n-1].
template <typename Factor>
void plainSum(const Square &a, int n, Factor factor, double *out, int from = 0)
{
    std::fill(out + from, out + n, 0.0);
    for (int k = 0; k < n; ++k) {
        const double f = factor(k);
        const double *row = a[k];
        for (int i = from; i < n; ++i)
            out[i] += row[i] * f;
    }
}

// Column j of Y = M X by compensated products into y, the sizes of their
// terms into sizes: the sum over k of column k of M times x[k][j], with
// column k of M and row k of X at [k][..].
QVN_FMA_CLONES void compensatedColumn(const Square &columns, const Square &rows, int n, int j, double *y, double *sizes)
{
    Lanes lanes;
    lanes.clear(n);
    for (int k = 0; k < n; ++k)
        lanes.add(0, n, columns[k], rows[k][j]);
    for (int i = 0; i < n; ++i) {
        y[i] = lanes.value(i);
        sizes[i] = lanes.size[i];
    }
}

// B = X^T M X as congruence() gives it, at a third of the cost, but held to
// twice the precision only where a small eigenvalue needs it: X^T Y in plain doubles
// misses by gamma_n |X|^T |Y|, and where the column of Y is M x_j = mu_j x_j
// + what x_j misses, small with mu_j, that is about n U times mu_j. So Y is
// made in plain doubles, and again by compensated products for the columns
// whose Rayleigh quotient is below 2^-12 of the norm (every value the
// solver's bound refuses lies far below it); an entry of B is read from the
// column of such a one, exact B being symmetric. The sums of sizes that
// bound plain products are bounded in turn by Cauchy and Schwarz: the others
// are enclosed to about n^2 U times the norm, as the solver's bound holds
// them. Which columns are made twice decides only how narrow the enclosures
// are, never whether they hold.
QVN_WIDE_CLONES bool smallCongruence(const Matrix &m, const Matrix &x, int n, Square &b, Square &e)
{
    const double gamma = n * U / (1.0 - n * U);
    // Column k of M, row k of X and column j of Y, each at [k][..].
    Square columns, rows, y, ey;
    double rowNorm[EigenEnclosure::MAX_ORDER], xNorm[EigenEnclosure::MAX_ORDER], zNorm[EigenEnclosure::MAX_ORDER];
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        double rowSum = 0.0;
        for (int k = 0; k < n; ++k) {
            columns[k][i] = m[i][k];
            rows[i][k] = x[i][k];
            rowSum += std::fabs(m[i][k]);
        }
        norm = std::max(norm, rowSum);
        rowNorm[i] = normAbove(m[i].constData(), n);
    }
    for (int j = 0; j < n; ++j)
        xNorm[j] = normAbove(&rows[0][j], n, EigenEnclosure::MAX_ORDER);
    bool twice[EigenEnclosure::MAX_ORDER];
    for (int j = 0; j < n; ++j) {
        double *yj = y[j], *eyj = ey[j];
        plainSum(columns, n, [&rows, j](int k) { return rows[k][j]; }, yj);
        double rayleigh = 0.0;
        for (int k = 0; k < n; ++k)
            rayleigh += rows[k][j] * yj[k];
        twice[j] = !(std::fabs(rayleigh) > 0x1p-12 * norm * xNorm[j] * xNorm[j]);
        if (twice[j]) {
            compensatedColumn(columns, rows, n, j, yj, eyj);
            for (int i = 0; i < n; ++i)
                eyj[i] = dotError(n, yj[i], eyj[i]);
        } else {
            // The sizes of the terms of row i sum to at most |m_i| |x_j|.
            for (int i = 0; i < n; ++i)
                eyj[i] = plainError(n, up(rowNorm[i] * xNorm[j]));
        }
        // What reaches B from Y: the rounding of the plain sums of X^T Y,
        // gamma_n |x_i| |y_j|, and the error of Y, |x_i| ey_j, both at most
        // |x_i| times the norm of gamma_n |y_j| + ey_j.
        for (int i = 0; i < n; ++i)
            eyj[i] = up(gamma * std::fabs(yj[i]) + eyj[i]);
        zNorm[j] = normAbove(eyj, n);
    }
    // c[j][i] is x_i^T y_j. Entry (i, j) of B is read from the column of
    // the one made twice, else from the lower triangle: only columns made
    // twice are needed above their diagonal.
    Square &c = ey;
    for (int j = 0; j < n; ++j)
        plainSum(rows, n, [&y, j](int k) { return y[j][k]; }, c[j], twice[j] ? 0 : j);
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) {
            const bool fromJ = twice[j] || !twice[i];
            const double v = fromJ ? c[j][i] : c[i][j];
            const double error = up(up(fromJ ? xNorm[i] * zNorm[j] : xNorm[j] * zNorm[i]) + n * 0x1p-1070);
            if (!std::isfinite(v) || !std::isfinite(error))
                return false;
            b[i][j] = b[j][i] = v;
            e[i][j] = e[j][i] = error;
        }
    return true;
}

// The same bound as departure(), X^T X in plain doubles, entry (i, j) missing by at most gamma_n |x_i|
// |x_j|: only a relative factor of every eigenvalue rests on it.
QVN_WIDE_CLONES double plainDeparture(const Matrix &x, int n)
{
    const double gamma = n * U / (1.0 - n * U);
    Square rows, g;
    double xNorm[EigenEnclosure::MAX_ORDER];
    RowSums rowSums;
    for (int k = 0; k < n; ++k)
        std::copy(x[k].constBegin(), x[k].constBegin() + n, rows[k]);
    for (int j = 0; j < n; ++j)
        xNorm[j] = normAbove(&rows[0][j], n, EigenEnclosure::MAX_ORDER);
    for (int j = 0; j < n; ++j) {
        const double *gj = g[j];
        plainSum(rows, n, [&rows, j](int k) { return rows[k][j]; }, g[j], j);
        for (int i = j; i < n; ++i) {
            const double error = up(gamma * up(xNorm[i] * xNorm[j]) + n * 0x1p-1070);
            rowSums.add(i, j, up(std::fabs(gj[i] - (i == j ? 1.0 : 0.0)) + error));
        }
    }
    return rowSums.largest(n);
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

    Splitter(const Square &b, const Square &e, const int *sorted, int n, double *low, double *high)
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

    // The ends of the two unions of each cut of rows from..from + m - 1:
    // top[c] of the rows below c (each row's coupling within them added
    // from the first row up), bottom[c] of the rows from c on (added from
    // the last row down); low[c] the lower end of the rows below c, which
    // at c = m, with top[m], is Gershgorin's union of them all. A part of a
    // cut has the same first row as the whole, or the same last one: its
    // sums from that end are the whole's, bit for bit, and are passed down,
    // not made again.
    struct Ends {
        double top[EigenEnclosure::MAX_ORDER + 1], low[EigenEnclosure::MAX_ORDER + 1];
        double bottom[EigenEnclosure::MAX_ORDER + 1];
    };

    void fromBelow(int from, int m, double *top, double *low) const
    {
        double before[EigenEnclosure::MAX_ORDER] = {};
        for (int c = 1; c <= m; ++c) {
            const double *added = &coupling[from + c - 1][from];
            for (int a = 0; a < m; ++a)
                before[a] += added[a];
            double t = -HUGE_VAL, l = HUGE_VAL;
            for (int a = 0; a < c; ++a) {
                const double r = radius(from + a, before[a]);
                t = std::max(t, up(centre[from + a] + r));
                l = std::min(l, down(centre[from + a] - r));
            }
            top[c] = t;
            low[c] = l;
        }
    }

    void fromAbove(int from, int m, double *bottom) const
    {
        double after[EigenEnclosure::MAX_ORDER] = {};
        for (int c = m - 1; c >= 1; --c) {
            const double *added = &coupling[from + c][from];
            for (int a = 0; a < m; ++a)
                after[a] += added[a];
            double t = HUGE_VAL;
            for (int a = c; a < m; ++a)
                t = std::min(t, down(centre[from + a] - radius(from + a, after[a])));
            bottom[c] = t;
        }
    }

    // Rows from..from + m - 1 of the sorted order, contiguous, so that both
    // parts of a cut are too. The whole's ends, when it is one part of a
    // cut: top and low from below (the same first row), or bottom from
    // above (the same last row); null where they are to be made.
    void split(int from, int m, int offset, double extra, const double *top = nullptr, const double *low = nullptr,
               const double *bottom = nullptr) const
    {
        Ends ends;
        if (!top) {
            fromBelow(from, m, ends.top, ends.low);
            top = ends.top;
            low = ends.low;
        }
        if (!bottom) {
            fromAbove(from, m, ends.bottom);
            bottom = ends.bottom;
        }
        int cut = -1;
        double gap = 0.0;
        for (int c = 1; c < m; ++c)
            if (top[c] < bottom[c] && down(bottom[c] - top[c]) > gap) {
                gap = down(bottom[c] - top[c]);
                cut = c;
            }
        if (cut < 0) {
            for (int t = 0; t < m; ++t) {
                lower[offset + t] = down(low[m] - extra);
                upper[offset + t] = up(top[m] + extra);
            }
            return;
        }
        // ||B_LU||_2 <= its Frobenius norm, each entry at most |b| + e.
        double squares = 0.0;
        for (int a = 0; a < cut; ++a)
            for (int t = cut; t < m; ++t)
                squares += coupling[from + a][from + t] * coupling[from + a][from + t];
        const double moved = up(extra + up(up(squares) / gap));
        split(from, cut, offset, moved, top, low, nullptr);
        split(from + cut, m - cut, offset + cut, moved, nullptr, nullptr, bottom + cut);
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
    double d[EigenEnclosure::MAX_ORDER], e[EigenEnclosure::MAX_ORDER], h[EigenEnclosure::MAX_ORDER];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a[i][j] = m[i][j];
    householderReduce(a, n, d, e, h);
    householderProduct(a, n, h);
    // Row r of the product at a[r][..]: z holds it by columns.
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            z[c][r] = a[r][c];
    const bool converged = tridiagonalQL(n, d, e, [z, n](int i, double s, double c) { rotateColumns(z, n, i, s, c); });
    if (!converged)
        return false;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(d[i]))
            return false;
    return true;
}

// Turns the columns of x by Jacobi's rotations on bm = X^T M X, as
// congruence() gives it, until every entry off its diagonal is rounding
// beside the geometric mean of its two diagonal entries; the turned columns
// are again compensated products. Most entries already are: each sweep
// rotates only the pairs left, and on nearly diagonal B two or three sweeps
// end it. A pair is left alone too where its entry is within noise[p][q]
// (the error bound of a SmallOnly one). False on a value that is not finite.
QVN_FMA_CLONES bool turnColumns(const Square &bm, int n, Matrix &x, const Square *noise = nullptr)
{
    Columns b, v;
    bool moved[EigenEnclosure::MAX_ORDER] = {};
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
                if (apq == 0.0 || std::fabs(apq) <= 0x1p-53 * std::sqrt(std::fabs(b[p][p])) * std::sqrt(std::fabs(b[q][q]))
                    || (noise && std::fabs(apq) <= (*noise)[p][q]))
                    continue;
                rotated = true;
                moved[p] = moved[q] = true;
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
    // Row r of X V: the sum over a of row a of V times x[r][a]. A column
    // that no rotation turned is its own (V holds 1 on the diagonal and 0
    // beside it in its row and column): only the turned ones are worked out.
    int turned[EigenEnclosure::MAX_ORDER];
    int t = 0;
    for (int a = 0; a < n; ++a)
        if (moved[a])
            turned[t++] = a;
    Columns w;
    for (int a = 0; a < t; ++a)
        for (int c = 0; c < t; ++c)
            w[a][c] = v[turned[a]][turned[c]];
    Lanes lanes;
    for (int r = 0; t > 0 && r < n; ++r) {
        lanes.clear(t);
        for (int a = 0; a < t; ++a)
            lanes.add(0, t, w[a], x[r][turned[a]]);
        for (int c = 0; c < t; ++c) {
            x[r][turned[c]] = lanes.value(c);
            if (!std::isfinite(lanes.value(c)))
                return false;
        }
    }
    return true;
}

// An n x n matrix kept by the thread for one use (slot): a result handed
// out again. While a caller still holds the last one, the rows are shared
// and writing them copies them first; once it is dropped, as the proofs of
// a search drop theirs, the next use of the slot allocates nothing.
Matrix &threadMatrix(int slot, int n)
{
    static thread_local Matrix kept[2];
    Matrix &x = kept[slot];
    x.resize(n);
    for (QVector<double> &row : x)
        row.resize(n);
    return x;
}

} // namespace

EigenEnclosure::EigenEnclosure(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x, int n,
                               Precision precision)
    : given(x), cheap(precision == SmallOnly)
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

QVector<QVector<double> > EigenEnclosure::vectors(const QVector<QVector<double> > &m, int n, const SpectrumSolver *solved)
{
    if (n < 1 || n > MAX_ORDER || m.size() < n)
        return Matrix();
    for (int i = 0; i < n; ++i)
        if (m[i].size() < n)
            return Matrix();
    // Householder and QL give vectors right to about eps ||M||: for
    // eigenvalues below that they are only some basis of their space.
    Columns z;
    if (!(solved && solved->vectorsOfLastSolve(m, n, z)) && !tridiagonalVectors(m, n, z)) {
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
    Matrix &x = threadMatrix(0, n);
    for (int r = 0; r < n; ++r) {
        double *row = x[r].data();
        for (int c = 0; c < n; ++c)
            row[c] = z[c][r];
    }
    return x;
}

QVector<QVector<double> > EigenEnclosure::refine(const QVector<QVector<double> > &m, QVector<QVector<double> > x, int n)
{
    // Rotations on X^T M X, nearly diagonal where it matters and held to far
    // better than eps ||M|| by the compensated products, resolve each
    // eigenvalue to about eps of itself (a matrix whose off-diagonal entries
    // are small beside the geometric means of their diagonal ones keeps its
    // small eigenvalues under Jacobi's rotations).
    if (x.size() < n)
        return Matrix();
    Square b, e;
    if (n >= 2 && !(congruence(m, x, n, b, e) && turnColumns(b, n, x)))
        return Matrix();
    return x;
}

QVector<QVector<double> > EigenEnclosure::refined(const QVector<QVector<double> > &m, int n) const
{
    if (!tried)
        return refine(m, given, n);
    if (n < 2)
        return given;
    if (!congruenceMade)
        return Matrix();
    Matrix &x = threadMatrix(1, n);
    for (int r = 0; r < n; ++r)
        std::copy(given[r].constBegin(), given[r].constBegin() + n, x[r].begin());
    if (!turnColumns(congruent, n, x, cheap ? &congruentError : nullptr))
        return Matrix();
    return x;
}

void EigenEnclosure::enclose(const QVector<QVector<double> > &m, const QVector<QVector<double> > &x)
{
    const int n = order;
    Square &b = congruent;
    Square &e = congruentError;
    tried = true;
    if (!(cheap ? smallCongruence(m, x, n, b, e) : congruence(m, x, n, b, e)))
        return;
    congruenceMade = true;
    // M = X^-T B X^-1: by Ostrowski's theorem eigenvalue j of M (in order) is
    // theta_j times eigenvalue j of B, theta_j between the extreme
    // eigenvalues of (X^T X)^-1, within 1 / (1 + eta) and 1 / (1 - eta).
    const double eta = cheap ? plainDeparture(x, n) : departure(x, n);
    if (!(eta < 0.5))
        return;
    const double thetaLow = down(1.0 / up(1.0 + eta)), thetaHigh = up(1.0 / down(1.0 - eta));
    int rows[MAX_ORDER];
    std::iota(rows, rows + n, 0);
    std::sort(rows, rows + n, [&b](int i, int j) { return b[i][i] < b[j][j]; });
    double low[MAX_ORDER], high[MAX_ORDER];
    Splitter(b, e, rows, n, low, high).split(0, n, 0, 0.0);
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
