#include "operators/opereigvec.h"

#include "graph/compensateddot.h"
#include "graph/eig.h"
#include "graph/poweroftwo.h"
#include "graph/roundingnoise.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

operEIGVEC::operEIGVEC(bool withDisplay)
{
    setupOperator(QStringLiteral("EIGENVECTORS"),
                  QStringLiteral("Eigenvectors (normalized) of the square matrix. Vectors are aranged as column vectors in the "
                                 "decreasing order of the corresponding eigenvalues."),
                  QStringLiteral("Eigenvectors (normalized) of the square matrix.\n Vectors are aranged as column vectors in the "
                                 "decreasing order of the corresponding eigenvalues."),
                  withDisplay);
}

operEIGVEC::~operEIGVEC() = default;

namespace {

constexpr int MAX = SpectrumSolver::MAX_ORDER;

// Component i of column c at z[i][c].
using Columns = double[MAX][MAX];

// The columns of z (k of them) unit and orthogonal to the rounding of
// doubles: a corrected column is so only to the second order of its
// correction (1.3e-6 on A - 3e9 I of P20, whose vectors the rotations give
// to 1e-5). Steps X <- X (3 I - X^T X) / 2 towards the nearest orthonormal
// columns, X^T X in twice the precision: each squares the departure and
// moves a column by about it, within the column's own error.
void orthonormalise(Columns z, int k)
{
    for (int step = 0; step < 4; ++step) {
        double g[MAX][MAX], departure = 0.0;
        for (int c = 0; c < k; ++c)
            for (int l = 0; l <= c; ++l) {
                g[c][l] = g[l][c] = compensatedDot(k, [z, c](int i) { return z[i][c]; }, [z, l](int i) { return z[i][l]; },
                                                   c == l ? -1.0 : 0.0);
                departure = std::fmax(departure, std::fabs(g[c][l]));
            }
        if (departure <= k * DBL_EPSILON)
            return;
        for (int i = 0; i < k; ++i) {
            double row[MAX];
            for (int c = 0; c < k; ++c) {
                double s = 0.0;
                for (int l = 0; l < k; ++l)
                    s += z[i][l] * g[l][c];
                row[c] = z[i][c] - 0.5 * s;
            }
            std::copy(row, row + k, z[i]);
        }
    }
}

// The unit eigenvectors of one block of linked rows (its k members, rising,
// in the symmetric matrix of the lower triangle of m) into the columns of z,
// in the order of their eigenvalues, largest first; false when the
// rotations fail (the rotation cap).
//
// The block is decomposed times the power of two that brings its largest
// entry between 1/2 and 1, which changes no digit of its vectors, by
// rotations that go on until what is left off the diagonal is about the
// rounding of its largest row sum, a bound on its norm: its own rounding,
// whatever the other blocks'. Every column is then the decomposition's unit
// eigenvector, which misses the true one by up to miss / gap (gap: the
// distance of its eigenvalue to the others). A component that is 0 in truth
// comes out as that much rounding (P3's middle vertex on the eigenvalue 0),
// and setting it to 0 would move the vector by as much, enough to spoil it
// where two eigenvalues are close (P21 with the transmissions on the
// diagonal: a twin pair 1.5e-11 apart). So a column that may hold such
// components is first refined by one correction step from the other
// eigenvectors, computed with the residual in twice the precision: the
// error left is of the second order, and the components within it are set
// to 0 only together and only where that moves the column by less than the
// solver's own rounding of its residual. A column of a cluster of
// eigenvalues is any basis of its space, as true as another, and left as it
// is.
bool blockVectors(const QVector<QVector<double> > &m, const int *member, int k, Columns z)
{
    if (k == 1) {
        z[0][0] = 1.0;
        return true;
    }
    // Members rise: entry (r, c) of the block, c <= r, is in the lower
    // triangle of m.
    double largest = 0.0;
    bool integers = true;
    for (int r = 0; r < k; ++r)
        for (int c = 0; c <= r; ++c) {
            const double x = m[member[r]][member[c]];
            largest = std::fmax(largest, std::fabs(x));
            integers = integers && IntegerMatrix::integral(x);
        }
    const int shift = binaryExponent(largest);
    QVector<QVector<double> > x(k, QVector<double>(k));
    for (int r = 0; r < k; ++r)
        for (int c = 0; c <= r; ++c)
            x[r][c] = x[c][r] = timesPowerOfTwo(m[member[r]][member[c]], -shift);
    double norm = 0.0;
    for (int i = 0; i < k; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < k; ++j)
            rowSum += std::fabs(x[i][j]);
        norm = std::fmax(norm, rowSum);
    }
    const Eig eig(x, k, -1, true, nullptr, eigenRounding(k, norm));
    if (!eig.succeeded())
        return false;
    const QVector<QVector<double> > vectors = eig.eigvecs();
    const QVector<double> lambda = eig.eigvals();
    double largestValue = 0.0;
    for (double l : lambda)
        largestValue = std::fmax(largestValue, std::fabs(l));
    const double miss = eig.residual() + eigenRounding(k, largestValue);
    for (int i = 0; i < k; ++i)
        std::copy(vectors[i].constBegin(), vectors[i].constBegin() + k, z[i]);
    // Groups of eigenvalues (decreasing, so consecutive) closer than the
    // rounding or a billionth of the spectrum's width: their vectors are
    // known as a space, its projector to miss over the group's gap.
    const double width = lambda[0] - lambda[k - 1];
    const double together = std::fmax(miss, 1e-9 * width);
    int group[MAX], groups = 0;
    double top[MAX], bottom[MAX];
    for (int c = 0; c < k; ++c) {
        if (c == 0 || lambda[c - 1] - lambda[c] > together) {
            top[groups] = lambda[c];
            ++groups;
        }
        group[c] = groups - 1;
        bottom[groups - 1] = lambda[c];
    }
    const double inf = std::numeric_limits<double>::infinity();
    const auto gapOf = [&](int g) {
        return std::fmin(g > 0 ? bottom[g - 1] - top[g] : inf, g + 1 < groups ? bottom[g] - top[g + 1] : inf);
    };
    // The columns that may be refined: their group apart from the others by
    // more than the rounding. Nothing is done unless the column of a simple
    // eigenvalue has a component that may be 0.
    bool apart[MAX], simple[MAX], candidate = false;
    double gap[MAX];
    for (int c = 0; c < k; ++c) {
        const int own = group[c];
        gap[c] = gapOf(own);
        apart[c] = groups > 1 && gap[c] > miss;
        simple[c] = apart[c] && top[own] == bottom[own];
        for (int i = 0; i < k && simple[c] && !candidate; ++i)
            candidate = std::fabs(z[i][c]) <= miss / gap[c];
    }
    if (!candidate)
        return true;
    // Coefficient (c, j) of the correction of column c along column j of
    // another group, (v_j . r_c) / (lambda_j - lambda_c) with r_c =
    // (M - lambda_c) v_c in twice the precision; and whether the step is good
    // for column c: its error left is size times (basis + size spread / gap),
    // to first order. Within a group the columns are any basis of their
    // space, and stay as they are.
    double coefficient[MAX][MAX];
    double size[MAX], relative[MAX], spread[MAX];
    bool refined[MAX];
    for (int c = 0; c < k; ++c) {
        refined[c] = false;
        if (!apart[c])
            continue;
        double r[MAX];
        const double mu = lambda[c];
        for (int i = 0; i < k; ++i)
            r[i] = compensatedDot(
                k + 1, [&x, i, k, mu](int j) { return j == k ? -mu : x[i][j]; },
                [&vectors, i, c, k](int j) { return j == k ? vectors[i][c] : vectors[j][c]; });
        double basis = 0.0, squares = 0.0;
        spread[c] = 0.0;
        for (int j = 0; j < k; ++j) {
            coefficient[c][j] = 0.0;
            if (group[j] == group[c])
                continue;
            const double distance = lambda[j] - lambda[c];
            spread[c] = std::fmax(spread[c], std::fabs(distance));
            const int g = group[j];
            basis = std::fmax(basis, miss / gapOf(g) + (top[g] - bottom[g]) / std::fabs(distance));
            double projection = 0.0;
            for (int i = 0; i < k; ++i)
                projection += vectors[i][j] * r[i];
            coefficient[c][j] = projection / distance;
            squares += coefficient[c][j] * coefficient[c][j];
        }
        size[c] = std::sqrt(squares);
        relative[c] = basis + size[c] * spread[c] / gap[c];
        refined[c] = size[c] <= miss / gap[c] && relative[c] <= 1e-3;
    }
    // Every good column is corrected along the other good ones (so that they
    // stay orthogonal to the second order), not along the rest, which stay as
    // they are; what is left along those counts in its error.
    double allowance[MAX];
    for (int c = 0; c < k; ++c) {
        allowance[c] = -1.0;
        if (!refined[c])
            continue;
        double y[MAX], kept = 0.0;
        for (int i = 0; i < k; ++i)
            y[i] = vectors[i][c];
        for (int j = 0; j < k; ++j) {
            if (group[j] == group[c])
                continue;
            if (!refined[j]) {
                kept += coefficient[c][j] * coefficient[c][j];
                continue;
            }
            for (int i = 0; i < k; ++i)
                y[i] -= coefficient[c][j] * vectors[i][j];
        }
        double length = 0.0;
        for (int i = 0; i < k; ++i)
            length += y[i] * y[i];
        length = std::sqrt(length);
        for (int i = 0; i < k; ++i)
            z[i][c] = y[i] / length;
        if (!simple[c])
            continue;
        // The error left, and for a block that is no integers the change
        // that the rounding of its entries (half an ulp each) makes: then the
        // vector is known no better, whatever the arithmetic.
        double within = 8.0 * size[c] * (relative[c] + k * DBL_EPSILON) + std::sqrt(kept);
        if (!(within * spread[c] <= miss))
            continue;
        if (!integers)
            within = std::fmax(within, std::fmin(k * DBL_EPSILON * norm / gap[c], miss / spread[c]));
        allowance[c] = within;
    }
    orthonormalise(z, k);
    // The smallest components first, while together within the column's
    // error and within the rounding of a unit vector, so that the columns
    // stay unit and orthogonal.
    for (int c = 0; c < k; ++c) {
        if (allowance[c] < 0.0)
            continue;
        const double within = std::fmin(allowance[c], 2.0 * k * DBL_EPSILON);
        int order[MAX];
        for (int i = 0; i < k; ++i)
            order[i] = i;
        std::sort(order, order + k, [z, c](int a, int b) { return std::fabs(z[a][c]) < std::fabs(z[b][c]); });
        double zeroed = 0.0;
        for (int t = 0; t < k; ++t) {
            const double v = z[order[t]][c];
            if ((zeroed += v * v) > within * within)
                break;
            z[order[t]][c] = 0.0;
        }
    }
    return true;
}

} // namespace

void operEIGVEC::recompute()
{
    if (!checkArgument(QStringLiteral("EIGENVECTORS"), QStringLiteral("Eigenvectors")))
        return;
    const int n = argument1->nbRows;
    // The symmetric matrix of the lower triangle, as every item reads it.
    const QVector<QVector<double> > &m = terms(argument1);
    quint32 linked[MAX] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (m[i][j] != 0.0) {
                linked[i] |= 1u << j;
                linked[j] |= 1u << i;
            }
    quint32 blocks[MAX];
    const int count = SpectrumSolver::linkedBlocks(n, linked, blocks);
    // The rows of the block of each rank, as EIGENVALUES ranks the blocks'
    // eigenvalues (a zero proved exact takes its own rank, not that of the
    // rounding the rotations leave on it); one block takes them all.
    quint32 rows[MAX];
    if (count == 1) {
        std::fill(rows, rows + n, blocks[0]);
    } else {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                solver.at(i, j) = m[i][j];
        if (!solver.solve(n)) {
            failWith(QStringLiteral("EIGENVECTORS eigen-decomposition failed"));
            return;
        }
        for (int k = 0; k < n; ++k)
            rows[k] = solver.blockRows(k);
    }
    for (int i = 0; i < n; ++i)
        std::fill(value[i].begin(), value[i].begin() + n, 0.0);
    for (int b = 0; b < count; ++b) {
        int member[MAX], rank[MAX], k = 0, ranks = 0;
        for (quint32 r = blocks[b]; r; r &= r - 1)
            member[k++] = qCountTrailingZeroBits(r);
        for (int j = 0; j < n; ++j)
            if (rows[j] == blocks[b])
                rank[ranks++] = j;
        Columns z;
        if (ranks != k || !blockVectors(m, member, k, z)) {
            failWith(QStringLiteral("EIGENVECTORS eigen-decomposition failed"));
            return;
        }
        for (int c = 0; c < k; ++c)
            for (int i = 0; i < k; ++i)
                value[member[i]][rank[c]] = z[i][c];
    }
    setShape(n, n, argument1->getSRows(), argument1->getSCols());
}
