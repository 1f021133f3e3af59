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
    // A matrix of integers has exactly its nullity of zero eigenvalues, which
    // the solver gives as 0 (the ones nearest 0); the others count by sign,
    // however small (a nonsingular matrix has no zero eigenvalue).
    const int nullity = loadIntegers(exact) ? exact.nullity() : -1;
    for (int i = 0; i < n && nullity >= 0; ++i) {
        if (lambda[i] == 0.0)
            ++zero;
        else if (lambda[i] > 0.0)
            ++positive;
        else
            ++negative;
    }
    if (nullity >= 0 && zero == nullity) {
        value[0][0] = negative;
        value[0][1] = zero;
        value[0][2] = positive;
        setShape(1, 3, QStringLiteral("1"), QStringLiteral("3"));
        return;
    }
    negative = zero = positive = 0;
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
