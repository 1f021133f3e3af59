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

bool operINERTIA::signsByBounds(int &negative, int &zero, int &positive) const
{
    negative = zero = positive = 0;
    for (int i = 0; i < solver.order(); ++i) {
        // At its block's scale, where neither the value nor the bound rounds.
        const double v = solver.blockValue(i), b = solver.blockBound(i);
        if (b != 0.0 && !(std::fabs(v) > b))
            return false;
        ++(v > 0.0 ? positive : v < 0.0 ? negative : zero);
    }
    return true;
}

void operINERTIA::recompute()
{
    double lambda[SpectrumSolver::MAX_ORDER];
    if (!decompose(QStringLiteral("INERTIA"), QStringLiteral("Inertia"), solver, lambda))
        return;
    const int n = argument1->nbRows;
    int negative = 0, zero = 0, positive = 0;
    if (loadIntegers(exact)) {
        // The exact inertia, whatever the entries: from the solver's values
        // where every bound keeps its value off 0 or is 0 (most graph
        // matrices, at the cost of the eigenvalues alone); else by
        // elimination modulo eight primes at most; beyond, from the proved
        // enclosures when exactly as many of them hold 0 as the exact nullity
        // (those are then the zeros, and every other keeps its sign), which
        // costs less than the elimination with every prime it takes, the
        // last way.
        if (!signsByBounds(negative, zero, positive)
            && !exact.inertia(negative, zero, positive, IntegerMatrix::MAX_PRIMES)) {
            const int nullity = exact.nullity();
            const auto byEnclosures = [&]() {
                negative = zero = positive = 0;
                for (int i = 0; i < n; ++i) {
                    bool holdsZero = false, up = false;
                    if (!provedSign(i, holdsZero, up))
                        return false;
                    ++(holdsZero ? zero : up ? positive : negative);
                }
                return zero == nullity;
            };
            sharpen(solver, byEnclosures);
            if (!byEnclosures() && !exact.inertia(negative, zero, positive)) {
                failUndecided(QStringLiteral("INERTIA"));
                return;
            }
        }
    } else {
        // An eigenvalue within 1e-6 of 0 counts as zero: each must be proved
        // within the line or beyond it, by the solver's bounds or else by
        // the proved enclosures (the slow way).
        const auto byLine = [&]() {
            negative = zero = positive = 0;
            for (int i = 0; i < n; ++i) {
                double low = 0.0, high = 0.0;
                sizeRange(solver, i, low, high);
                double miss = 0.0;
                if (high <= 1e-6)
                    ++zero;
                else if (low > 1e-6)
                    ++(eigenvalueValue(solver, i, miss) > 0.0 ? positive : negative);
                else
                    return false;
            }
            return true;
        };
        bool decided = byLine();
        if (!decided && sharpen(solver, byLine))
            decided = byLine();
        if (!decided) {
            // The reason: the entries' last rounding, where that alone may
            // carry an eigenvalue undecided across the line.
            bool rounding = false;
            for (int i = 0; i < n && !rounding; ++i) {
                double low = 0.0, high = 0.0;
                sizeRange(solver, i, low, high);
                rounding = !(high <= 1e-6) && !(low > 1e-6) && roundingReaches(solver, i, 1e-6);
            }
            if (rounding)
                failWith(QStringLiteral("INERTIA undecided: the rounding of the entries may move an eigenvalue across 1e-6"));
            else
                failUndecided(QStringLiteral("INERTIA"));
            return;
        }
    }
    value[0][0] = negative;
    value[0][1] = zero;
    value[0][2] = positive;
    setShape(1, 3, QStringLiteral("1"), QStringLiteral("3"));
}
