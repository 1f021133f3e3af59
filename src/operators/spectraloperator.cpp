#include "operators/spectraloperator.h"

#include "graph/roundingnoise.h"

#include <cmath>

SpectralOperator::~SpectralOperator() = default;

QString SpectralOperator::formula()
{
    return prefixFormula(1);
}

bool SpectralOperator::checkArgument(const QString &prefix, const QString &success)
{
    if (!symmetricArgumentReady(prefix, QStringLiteral("symetric"), true))
        return false;
    saveTooltip(success);
    return true;
}

bool SpectralOperator::decompose(const QString &prefix, const QString &success, std::optional<Eig> &eig,
                                 double &miss, int &shift)
{
    if (!checkArgument(prefix, success))
        return false;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &m = terms(argument1);
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j)
            rowSum += std::fabs(m[i][j]);
        norm = std::fmax(norm, rowSum);
    }
    // The rotations go on until what is left off the diagonal is about the
    // rounding of the largest row sum, a bound on the norm.
    // Entries beyond 1e150 or below 1e-150 are brought near 1 by a power of
    // two, which changes no digit of the vectors: the rotations square them.
    shift = 0;
    if (norm > 1e150 || (norm > 0.0 && norm < 1e-150))
        std::frexp(norm, &shift);
    if (shift == 0) {
        eig.emplace(m, n, -1, true, nullptr, eigenRounding(n, norm));
    } else {
        QVector<QVector<double> > scaled(n, QVector<double>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                scaled[i][j] = std::ldexp(m[i][j], -shift);
        eig.emplace(scaled, n, -1, true, nullptr, eigenRounding(n, std::ldexp(norm, -shift)));
    }
    if (!eig->succeeded()) {
        failWith(prefix + QStringLiteral(" eigen-decomposition failed"));
        return false;
    }
    double largest = 0.0;
    for (double lambda : eig->eigvals())
        largest = std::fmax(largest, std::fabs(lambda));
    miss = eig->residual() + eigenRounding(n, largest);
    return true;
}

bool SpectralOperator::loadIntegers(IntegerMatrix &exact)
{
    const QVector<QVector<double> > &m = terms(argument1);
    return exact.load(argument1->nbRows, [&m](int i, int j) { return m[i][j]; });
}

bool SpectralOperator::decompose(const QString &prefix, const QString &success, SpectrumSolver &solver,
                                 double *lambda)
{
    if (!checkArgument(prefix, success))
        return false;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &m = terms(argument1);
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            largest = std::fmax(largest, std::fabs(m[i][j]));
    // The solver refuses entries beyond 1e150 (it squares them), and the
    // squares of entries below 1e-154 lose digits or vanish; a power of two
    // brings them near 1 exactly, and every step scales along with them.
    int shift = 0;
    if (largest > 1e150 || (largest > 0.0 && largest < 1e-150))
        std::frexp(largest, &shift);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            solver.at(i, j) = std::ldexp(m[i][j], -shift);
    bool ok = solver.solve(n);
    for (int i = 0; ok && i < n; ++i) {
        lambda[i] = std::ldexp(solver.eigenvalue(i), shift);
        ok = std::isfinite(lambda[i]);
    }
    if (!ok)
        failWith(prefix + QStringLiteral(" eigen-decomposition failed"));
    return ok;
}

void SpectralOperator::failUndecided(const QString &prefix)
{
    failWith(prefix + QStringLiteral(" undecided: an eigenvalue cannot be told from 0"));
}
