#include "operators/opereigvec.h"

#include "graph/compensateddot.h"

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

// Every column is the decomposition's unit eigenvector, which misses the
// true one by up to miss / gap (gap: the distance of its eigenvalue to the
// others). A component that is 0 in truth comes out as that much rounding
// (P3's middle vertex on the eigenvalue 0), and setting it to 0 would move
// the vector by as much, enough to spoil it where two eigenvalues are close
// (P21 with the transmissions on the diagonal: a twin pair 1.5e-11 apart).
// So a column that may hold such components is first refined by one
// correction step from the other eigenvectors, computed with the residual
// in twice the precision: the error left is of the second order, and the
// components within it are set to 0 only together and only where that moves
// the column by less than the solver's own rounding of its residual. A
// column of a cluster of eigenvalues is any basis of its space, as true as
// another, and left as it is.
void operEIGVEC::recompute()
{
    std::optional<Eig> eig;
    double miss = 0.0;
    int shift = 0;
    if (!decompose(QStringLiteral("EIGENVECTORS"), QStringLiteral("Eigenvectors"), eig, miss, shift))
        return;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > vectors = eig->eigvecs();
    const QVector<double> lambda = eig->eigvals();
    for (int i = 0; i < n; ++i)
        std::copy(vectors[i].constBegin(), vectors[i].constBegin() + n, value[i].begin());
    // Groups of eigenvalues (decreasing, so consecutive) closer than the
    // rounding or a billionth of the spectrum's width: their vectors are
    // known as a space, its projector to miss over the group's gap.
    const double width = lambda[0] - lambda[n - 1];
    const double together = std::fmax(miss, 1e-9 * width);
    int group[32], groups = 0;
    double top[32], bottom[32];
    for (int k = 0; k < n; ++k) {
        if (k == 0 || lambda[k - 1] - lambda[k] > together) {
            top[groups] = lambda[k];
            ++groups;
        }
        group[k] = groups - 1;
        bottom[groups - 1] = lambda[k];
    }
    const double inf = std::numeric_limits<double>::infinity();
    const auto gapOf = [&](int g) {
        return std::fmin(g > 0 ? bottom[g - 1] - top[g] : inf, g + 1 < groups ? bottom[g] - top[g + 1] : inf);
    };
    const QVector<QVector<double> > &m = terms(argument1);
    bool integers = true;
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double x = i >= j ? m[i][j] : m[j][i];
            integers = integers && IntegerMatrix::integral(x);
            rowSum += std::fabs(std::ldexp(x, -shift));
        }
        norm = std::fmax(norm, rowSum);
    }
    // The columns that may be refined: their group apart from the others by
    // more than the rounding. Nothing is done unless the column of a simple
    // eigenvalue has a component that may be 0.
    bool apart[32], simple[32], candidate = false;
    double gap[32];
    for (int k = 0; k < n; ++k) {
        const int own = group[k];
        gap[k] = gapOf(own);
        apart[k] = groups > 1 && gap[k] > miss;
        simple[k] = apart[k] && top[own] == bottom[own];
        for (int i = 0; i < n && simple[k] && !candidate; ++i)
            candidate = std::fabs(value[i][k]) <= miss / gap[k];
    }
    if (!candidate) {
        setShape(n, n, argument1->getSRows(), argument1->getSCols());
        return;
    }
    // Coefficient (k, j) of the correction of column k along column j of
    // another group, (v_j . r_k) / (lambda_j - lambda_k) with r_k =
    // (M - lambda_k) v_k in twice the precision; and whether the step is good
    // for column k: its error left is size times (basis + size spread / gap),
    // to first order. Within a group the columns are any basis of their
    // space, and stay as they are.
    double coefficient[32][32];
    double size[32], relative[32], spread[32];
    bool refined[32];
    for (int k = 0; k < n; ++k) {
        refined[k] = false;
        if (!apart[k])
            continue;
        double r[32];
        const double mu = lambda[k];
        for (int i = 0; i < n; ++i)
            r[i] = compensatedDot(
                n + 1, [&m, i, n, shift, mu](int j) { return j == n ? -mu : std::ldexp(i >= j ? m[i][j] : m[j][i], -shift); },
                [&vectors, i, k, n](int j) { return j == n ? vectors[i][k] : vectors[j][k]; });
        double basis = 0.0, squares = 0.0;
        spread[k] = 0.0;
        for (int j = 0; j < n; ++j) {
            coefficient[k][j] = 0.0;
            if (group[j] == group[k])
                continue;
            const double distance = lambda[j] - lambda[k];
            spread[k] = std::fmax(spread[k], std::fabs(distance));
            const int g = group[j];
            basis = std::fmax(basis, miss / gapOf(g) + (top[g] - bottom[g]) / std::fabs(distance));
            double projection = 0.0;
            for (int i = 0; i < n; ++i)
                projection += vectors[i][j] * r[i];
            coefficient[k][j] = projection / distance;
            squares += coefficient[k][j] * coefficient[k][j];
        }
        size[k] = std::sqrt(squares);
        relative[k] = basis + size[k] * spread[k] / gap[k];
        refined[k] = size[k] <= miss / gap[k] && relative[k] <= 1e-3;
    }
    // Every good column is corrected along the other good ones (so that they
    // stay orthogonal to the second order), not along the rest, which stay as
    // they are; what is left along those counts in its error.
    double allowance[32];
    for (int k = 0; k < n; ++k) {
        allowance[k] = -1.0;
        if (!refined[k])
            continue;
        double x[32], kept = 0.0;
        for (int i = 0; i < n; ++i)
            x[i] = vectors[i][k];
        for (int j = 0; j < n; ++j) {
            if (group[j] == group[k])
                continue;
            if (!refined[j]) {
                kept += coefficient[k][j] * coefficient[k][j];
                continue;
            }
            for (int i = 0; i < n; ++i)
                x[i] -= coefficient[k][j] * vectors[i][j];
        }
        double length = 0.0;
        for (int i = 0; i < n; ++i)
            length += x[i] * x[i];
        length = std::sqrt(length);
        for (int i = 0; i < n; ++i)
            value[i][k] = x[i] / length;
        if (!simple[k])
            continue;
        // The error left, and for a matrix that is no integers the change
        // that the rounding of its entries (half an ulp each) makes: then the
        // vector is known no better, whatever the arithmetic.
        double within = 8.0 * size[k] * (relative[k] + n * DBL_EPSILON) + std::sqrt(kept);
        if (!(within * spread[k] <= miss))
            continue;
        if (!integers)
            within = std::fmax(within, std::fmin(n * DBL_EPSILON * norm / gap[k], miss / spread[k]));
        allowance[k] = within;
    }
    orthonormalise(n);
    // The smallest components first, while together within the column's
    // error and within the rounding of a unit vector, so that the columns
    // stay unit and orthogonal.
    for (int k = 0; k < n; ++k) {
        if (allowance[k] < 0.0)
            continue;
        const double within = std::fmin(allowance[k], 2.0 * n * DBL_EPSILON);
        int order[32];
        for (int i = 0; i < n; ++i)
            order[i] = i;
        std::sort(order, order + n, [this, k](int a, int b) { return std::fabs(value[a][k]) < std::fabs(value[b][k]); });
        double zeroed = 0.0;
        for (int z = 0; z < n; ++z) {
            const double c = value[order[z]][k];
            if ((zeroed += c * c) > within * within)
                break;
            value[order[z]][k] = 0.0;
        }
    }
    setShape(n, n, argument1->getSRows(), argument1->getSCols());
}

// The columns unit and orthogonal to the rounding of doubles: a corrected
// column is so only to the second order of its correction (1.3e-6 on A -
// 3e9 I of P20, whose vectors the rotations give to 1e-5). Steps X <- X (3 I
// - X^T X) / 2 towards the nearest orthonormal columns, X^T X in twice the
// precision: each squares the departure and moves a column by about it, within
// the column's own error.
void operEIGVEC::orthonormalise(int n)
{
    for (int step = 0; step < 4; ++step) {
        double g[32][32], departure = 0.0;
        for (int k = 0; k < n; ++k)
            for (int l = 0; l <= k; ++l) {
                g[k][l] = g[l][k] = compensatedDot(n, [this, k](int i) { return value[i][k]; }, [this, l](int i) { return value[i][l]; },
                                                   k == l ? -1.0 : 0.0);
                departure = std::fmax(departure, std::fabs(g[k][l]));
            }
        if (departure <= n * DBL_EPSILON)
            return;
        for (int i = 0; i < n; ++i) {
            double row[32];
            for (int k = 0; k < n; ++k) {
                double s = 0.0;
                for (int l = 0; l < n; ++l)
                    s += value[i][l] * g[l][k];
                row[k] = value[i][k] - 0.5 * s;
            }
            std::copy(row, row + n, value[i].begin());
        }
    }
}
