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
    // P32: the smallest were 0.2 % off): the spectrum is shown only when
    // every eigenvalue but the zeros holds its digits, as a determinant.
    for (int i = 0; i < n; ++i)
        if (lambda[i] != 0.0 && !(solver.rounding(i) <= 1e-7 * std::fabs(solver.eigenvalue(i)))) {
            failWith(QStringLiteral("EIG cannot be computed accurately"));
            return;
        }
    for (int i = 0; i < n; ++i)
        value[i][0] = lambda[i];
    setShape(n, 1, argument1->getSRows(), QStringLiteral("1"));
}
