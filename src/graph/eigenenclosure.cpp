#include "graph/eigenenclosure.h"

#include "graph/compensateddot.h"
#include "graph/eig.h"
#include "graph/roundingnoise.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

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

// B = X^T M X, with e[i][j] >= |b[i][j] - exact|: first Y = M X, then X^T Y
// on the Y held, whose own error reaches B through |X|^T. False on a value
// that is not finite.
bool congruence(const Matrix &m, const Matrix &x, int n, Matrix &b, Matrix &e)
{
    // Flat copies, column by column, so that every product runs along
    // contiguous memory.
    std::vector<double> rows(size_t(n) * n), columns(size_t(n) * n), y(size_t(n) * n), ey(size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            rows[size_t(i) * n + k] = m[i][k];
            columns[size_t(i) * n + k] = x[k][i];
        }
    for (int j = 0; j < n; ++j) {
        const double *xj = &columns[size_t(j) * n];
        for (int i = 0; i < n; ++i) {
            const double *mi = &rows[size_t(i) * n];
            double size = 0.0;
            for (int k = 0; k < n; ++k)
                size += std::fabs(mi[k] * xj[k]);
            const double v = compensatedDot(n, [mi](int k) { return mi[k]; }, [xj](int k) { return xj[k]; });
            y[size_t(j) * n + i] = v;
            ey[size_t(j) * n + i] = dotError(n, v, size);
        }
    }
    b = e = Matrix(n, QVector<double>(n));
    for (int i = 0; i < n; ++i) {
        const double *xi = &columns[size_t(i) * n];
        for (int j = 0; j <= i; ++j) {
            const double *yj = &y[size_t(j) * n], *eyj = &ey[size_t(j) * n];
            double size = 0.0, carried = 0.0;
            for (int k = 0; k < n; ++k) {
                size += std::fabs(xi[k] * yj[k]);
                carried += std::fabs(xi[k]) * eyj[k];
            }
            // Exact B is symmetric: the lower triangle serves for both.
            const double v = compensatedDot(n, [xi](int k) { return xi[k]; }, [yj](int k) { return yj[k]; });
            const double error = up(dotError(n, v, size) + up(carried));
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
double departure(const Matrix &x, int n)
{
    std::vector<double> columns(size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            columns[size_t(i) * n + k] = x[k][i];
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        const double *xi = &columns[size_t(i) * n];
        double row = 0.0;
        for (int j = 0; j < n; ++j) {
            const double *xj = &columns[size_t(j) * n];
            double size = 0.0;
            for (int k = 0; k < n; ++k)
                size += std::fabs(xi[k] * xj[k]);
            const double g = compensatedDot(n, [xi](int k) { return xi[k]; }, [xj](int k) { return xj[k]; });
            row += up(std::fabs(g - (i == j ? 1.0 : 0.0)) + dotError(n, g, size));
        }
        largest = std::max(largest, up(row));
    }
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
    const Matrix &b, &e;
    double *lower, *upper;

    double coupling(int i, int j) const { return i == j ? 0.0 : std::fabs(b[i][j]) + e[i][j]; }

    void split(const std::vector<int> &s, int offset, double extra) const
    {
        const int m = int(s.size());
        // Row a's coupling within s[0..t) and within s[t..m).
        std::vector<double> before(size_t(m) * (m + 1)), after(size_t(m) * (m + 1));
        for (int a = 0; a < m; ++a) {
            double *p = &before[size_t(a) * (m + 1)], *q = &after[size_t(a) * (m + 1)];
            p[0] = 0.0;
            for (int t = 0; t < m; ++t)
                p[t + 1] = p[t] + coupling(s[a], s[t]);
            q[m] = 0.0;
            for (int t = m - 1; t >= 0; --t)
                q[t] = q[t + 1] + coupling(s[a], s[t]);
        }
        const auto centre = [this, &s](int a) { return b[s[a]][s[a]]; };
        const auto radius = [this, &s](int a, double sum) { return up(e[s[a]][s[a]] + up(sum)); };
        int cut = -1;
        double gap = 0.0;
        for (int c = 1; c < m; ++c) {
            double top = -HUGE_VAL, bottom = HUGE_VAL;
            for (int a = 0; a < c; ++a)
                top = std::max(top, up(centre(a) + radius(a, before[size_t(a) * (m + 1) + c])));
            for (int a = c; a < m; ++a)
                bottom = std::min(bottom, down(centre(a) - radius(a, after[size_t(a) * (m + 1) + c])));
            if (top < bottom && down(bottom - top) > gap) {
                gap = down(bottom - top);
                cut = c;
            }
        }
        if (cut < 0) {
            double low = HUGE_VAL, high = -HUGE_VAL;
            for (int a = 0; a < m; ++a) {
                const double r = radius(a, before[size_t(a) * (m + 1) + m]);
                low = std::min(low, down(centre(a) - r));
                high = std::max(high, up(centre(a) + r));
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
                squares += coupling(s[a], s[t]) * coupling(s[a], s[t]);
        const double moved = up(extra + up(up(squares) / gap));
        split(std::vector<int>(s.begin(), s.begin() + cut), offset, moved);
        split(std::vector<int>(s.begin() + cut, s.end()), offset + cut, moved);
    }
};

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
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        double row = 0.0;
        for (int j = 0; j < n; ++j)
            row += std::fabs(m[i][j]);
        norm = std::max(norm, row);
    }
    // Rotations on M give vectors right to about eps ||M||; for eigenvalues
    // below that they are only some basis of their space. Rotations on
    // X^T M X, nearly diagonal where it matters and held to far better than
    // eps ||M|| by the compensated products, then resolve each eigenvalue to
    // about eps of itself (a matrix whose off-diagonal entries are small
    // beside the geometric means of their diagonal ones keeps its small
    // eigenvalues under Jacobi's rotations).
    const Eig first(m, n, -1, true, nullptr, eigenRounding(n, norm));
    if (!first.succeeded())
        return Matrix();
    Matrix x = first.eigvecs(), b, e;
    if (!congruence(m, x, n, b, e))
        return Matrix();
    const Eig second(b, n, -1, true, nullptr, 0x1p-960);
    const Matrix z = second.eigvecs();
    const Matrix rotated = x;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            x[r][c] = compensatedDot(n, [&rotated, r](int k) { return rotated[r][k]; }, [&z, c](int k) { return z[k][c]; });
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
    Splitter{b, e, low, high}.split(rows, 0, 0.0);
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
