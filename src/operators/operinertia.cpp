#include "operators/operinertia.h"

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
    for (int i = 0; i < n; ++i) {
        if (lambda[i] > 1e-6)
            ++positive;
        else if (lambda[i] < -1e-6)
            ++negative;
        else
            ++zero;
    }
    value[0][0] = negative;
    value[0][1] = zero;
    value[0][2] = positive;
    setShape(1, 3, QStringLiteral("1"), QStringLiteral("3"));
}
