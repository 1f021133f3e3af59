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

namespace {

// The power of two that brings a matrix whose largest entry is beyond 1e150
// or below 1e-150 near 1; 0 for the others, which the rotations square
// without overflow or underflow.
int scalingShift(int n, const QVector<QVector<double> > &m)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            largest = std::fmax(largest, std::fabs(m[i][j]));
    int shift = 0;
    if (largest > 1e150 || (largest > 0.0 && largest < 1e-150))
        std::frexp(largest, &shift);
    return shift;
}

} // namespace

bool SpectralOperator::decompose(const QString &prefix, const QString &success, std::optional<Eig> &eig,
                                 double &miss, int &shift)
{
    if (!checkArgument(prefix, success))
        return false;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &m = terms(argument1);
    // Scaled from its largest entry, not its row sums, which may overflow
    // (a matrix of 1e308): the scaled row sums are then at most n.
    shift = scalingShift(n, m);
    QVector<QVector<double> > scaled;
    if (shift != 0) {
        scaled = QVector<QVector<double> >(n, QVector<double>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                scaled[i][j] = std::ldexp(m[i][j], -shift);
    }
    const QVector<QVector<double> > &x = shift == 0 ? m : scaled;
    // The rotations go on until what is left off the diagonal is about the
    // rounding of the largest row sum, a bound on the norm.
    double norm = 0.0;
    for (int i = 0; i < n; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j)
            rowSum += std::fabs(x[i][j]);
        norm = std::fmax(norm, rowSum);
    }
    eig.emplace(x, n, -1, true, nullptr, eigenRounding(n, norm));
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
    // The solver sees the matrix times the power of two that brings its
    // largest entry between 1/2 and 1: no square overflows or loses digits
    // (entries beyond 1e150 or below 1e-154 would), and a matrix times any
    // power of two gives the solver the same matrix, so the same values and
    // verdicts, scaled.
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            largest = std::fmax(largest, std::fabs(m[i][j]));
    int shift = 0;
    if (largest > 0.0 && std::isfinite(largest))
        std::frexp(largest, &shift);
    spectrumShift = shift;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            solver.at(i, j) = std::ldexp(m[i][j], -shift);
    bool ok = solver.solve(n, shift);
    for (int i = 0; ok && i < n; ++i) {
        lambda[i] = std::ldexp(solver.eigenvalue(i), shift);
        ok = std::isfinite(lambda[i]);
    }
    if (!ok)
        failWith(prefix + QStringLiteral(" eigen-decomposition failed"));
    return ok;
}

bool SpectralOperator::shownEigenvalue(const SpectrumSolver &solver, int k, double &shown) const
{
    const double v = std::fabs(solver.eigenvalue(k)), b = solver.bound(k);
    if (b == 0.0 || b <= 1e-7 * (v - b)) {
        shown = std::ldexp(solver.eigenvalue(k), spectrumShift);
        return true;
    }
    double low = 0.0, high = 0.0;
    sizeRange(solver, k, low, high);
    shown = 0.0;
    return high <= 1e-7;
}

void SpectralOperator::sizeRange(const SpectrumSolver &solver, int k, double &low, double &high) const
{
    const double v = std::fabs(solver.eigenvalue(k)), b = solver.bound(k);
    low = std::ldexp(std::fmax(v - b, 0.0), spectrumShift);
    high = std::ldexp(v + b, spectrumShift);
}

void SpectralOperator::failUndecided(const QString &prefix)
{
    failWith(prefix + QStringLiteral(" undecided: an eigenvalue cannot be told from 0"));
}
