#include "operators/operinertia.h"

#include <cmath>

operINERTIA::operINERTIA(bool withDisplay)
{
    setupOperator(QStringLiteral("INERTIA"),
                  QStringLiteral("Inertia of a square symmetric matrix, [number of negative eigenvalues, number of zero "
                                 "eigenvalues, number of positive eigenvalues]."),
                  QStringLiteral("Inertia of a square symmetric matrix.\n Number of negative eigenvalues, number of zero "
                                 "eigenvalues, number of positive eigenvalues."),
                  withDisplay);
}

operINERTIA::~operINERTIA() = default;

void operINERTIA::recompute()
{
    double lambda[SpectrumSolver::MAX_ORDER];
    if (!decompose(QStringLiteral("INERTIA"), QStringLiteral("Inertia"), solver, lambda))
        return;
    const int n = argument1->nbRows;
    int negative = 0, zero = 0, positive = 0;
    if (solver.integers()) {
        // Outside the rounding band the signs are sure, and inside it the
        // solver's zeros when it proved them; else the inertia is found
        // exactly, or cannot be.
        if (!solver.settled() && !(loadIntegers(exact) && exact.inertia(negative, zero, positive))) {
            failUndecided(QStringLiteral("INERTIA"));
            return;
        }
        if (solver.settled())
            for (int i = 0; i < n; ++i)
                ++(lambda[i] > 0.0 ? positive : lambda[i] < 0.0 ? negative : zero);
    } else {
        // An eigenvalue within 1e-6 of 0 counts as zero; beyond it, one within
        // the solver's rounding has no sure sign.
        for (int i = 0; i < n; ++i) {
            if (std::fabs(lambda[i]) > 1e-6 && !solver.sure(i)) {
                failUndecided(QStringLiteral("INERTIA"));
                return;
            }
            if (lambda[i] > 1e-6)
                ++positive;
            else if (lambda[i] < -1e-6)
                ++negative;
            else
                ++zero;
        }
    }
    value[0][0] = negative;
    value[0][1] = zero;
    value[0][2] = positive;
    setShape(1, 3, QStringLiteral("1"), QStringLiteral("3"));
}
