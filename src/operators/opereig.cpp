#include "operators/opereig.h"

#include <cmath>

operEIG::operEIG(bool withDisplay)
{
    const QString doc = QStringLiteral("Eigenvalues of the square symmetric matrix.");
    setupOperator(QStringLiteral("EIGENVALUES"), doc, doc, withDisplay);
}

operEIG::~operEIG() = default;

void operEIG::recompute()
{
    double lambda[SpectrumSolver::MAX_ORDER];
    if (!decompose(QStringLiteral("EIG"), QStringLiteral("Eigenvalues"), solver, lambda))
        return;
    const int n = argument1->nbRows;
    // A nonzero eigenvalue of a matrix of integers within the rounding of 0
    // has no correct digit, nor a sure sign (the Fibonacci matrix
    // [[165580141, 102334155], [102334155, 63245986]] gave -7.5e-9 for
    // 4.4e-9). Other matrices take such a value for 0 or keep it, as the
    // solver says.
    if (solver.integers() && !solver.settled()) {
        failUndecided(QStringLiteral("EIG"));
        return;
    }
    // Each eigenvalue is off by up to the rounding of its block, small beside
    // the largest eigenvalue but not beside a small one (EXP(DISTANCES) of
    // P32: the smallest were 0.2 % off). The spectrum is shown when every
    // eigenvalue is right to 1e-7 of itself or, below 1, to 1e-7: a true
    // zero just beyond the zero band (3.6e-14 for MODULARITY of K1,31) or
    // the eigenvalue 1e-13 of L(K32) + 1e-13 I keeps its absolute accuracy
    // instead of taking the whole spectrum down. The bound is 2 n eps times
    // the largest eigenvalue, at least 32 eps: on the graph matrices of
    // every graph of order 8 or less and 776 of order up to 32 (their sums
    // and powers too) the solver left at most 9.2 eps at order 8 and 21 eps
    // at order 32.
    // The solver's values and roundings are those of the matrix times a power
    // of two.
    double scale = 1.0;
    for (int i = 0; i < n; ++i)
        if (solver.eigenvalue(i) != 0.0) {
            scale = std::fabs(lambda[i] / solver.eigenvalue(i));
            break;
        }
    for (int i = 0; i < n; ++i) {
        const double bound = std::fmax(4.0, n / 4.0) * solver.rounding(i) * scale;
        if (lambda[i] != 0.0 && !(bound <= 1e-7 * std::fmax(std::fabs(lambda[i]), 1.0))) {
            failWith(QStringLiteral("EIG cannot be computed accurately"));
            return;
        }
    }
    for (int i = 0; i < n; ++i)
        value[i][0] = lambda[i];
    setShape(n, 1, argument1->getSRows(), QStringLiteral("1"));
}
