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
    // Before any proof: one eigenvalue no proof can show refuses them all.
    for (int i = 0; i < n; ++i)
        if (!provable(solver, i)) {
            failWith(QStringLiteral("EIG cannot be computed accurately"));
            return;
        }
    for (int i = 0; i < n; ++i) {
        if (!shownEigenvalue(solver, i, value[i][0])) {
            failWith(QStringLiteral("EIG cannot be computed accurately"));
            return;
        }
        if (!std::isfinite(value[i][0])) {
            failWith(QStringLiteral("EIG out of range"));
            return;
        }
    }
    setShape(n, 1, argument1->getSRows(), QStringLiteral("1"));
}
