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
                                 double &miss)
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
    eig.emplace(m, n, -1, true, nullptr, eigenRounding(n, norm));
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
    // The solver refuses entries beyond 1e150 (it squares them); a power of
    // two brings them under 1 exactly, and every step scales along with them.
    int shift = 0;
    if (largest > 1e150)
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
