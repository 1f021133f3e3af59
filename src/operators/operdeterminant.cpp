#include "operators/operdeterminant.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

operDETERMINANT::operDETERMINANT(bool withDisplay)
{
    const QString doc = QStringLiteral("Determinant of the square symmetric matrix.");
    setupOperator(QStringLiteral("DETERMINANT"), doc, doc, withDisplay);
}

operDETERMINANT::~operDETERMINANT() = default;

void operDETERMINANT::recompute()
{
    double lambda[SpectrumSolver::MAX_ORDER];
    if (!decompose(QStringLiteral("DETERMINANT"), QStringLiteral("DETERMINANT"), solver, lambda))
        return;
    const int n = argument1->nbRows;
    // The determinant of a matrix of integers is an integer, found exactly
    // whatever its entries: a nonsingular matrix whose eigenvalues reach
    // below 1e-6 is no zero (A^5 of a barbell graph has -14348907), and 2 is
    // no 2.0000000000000004.
    double exactValue = 0.0;
    if (loadIntegers(exact) && exact.determinant(exactValue)) {
        if (!std::isfinite(exactValue)) {
            failWith(QStringLiteral("DETERMINANT out of range"));
            return;
        }
        // A zero takes the sign of the last eigenvalue, as below.
        value[0][0] = exactValue == 0.0 ? std::copysign(0.0, lambda[n - 1]) : exactValue;
        setShape(1, 1, QStringLiteral("1"), QStringLiteral("1"));
        return;
    }
    // A matrix that is not of integers: an eigenvalue below 1e-6 is 0, if
    // proved below it; one that may lie on either side of the line leaves
    // the determinant unknown. A small running product is no zero
    // determinant (diag(0.001, 0.0005, -2e7) has -10): only a zero
    // eigenvalue or a small final product is. The product keeps its exponent
    // aside, so that only a result beyond the range of doubles overflows.
    // Each factor misses the true one by up to bound / (|value| - bound) of
    // it: together they bound the product's miss, low and high.
    // The solver's bounds first; only where they leave the determinant
    // unknown, the proved enclosures (the slow way) once more.
    const auto known = [&]() { return product(n, lambda) != Unknown; };
    Verdict v = product(n, lambda);
    if (v == Unknown && sharpen(solver, known))
        v = product(n, lambda);
    if (v == Unknown)
        failWith(QStringLiteral("DETERMINANT cannot be computed accurately"));
    else if (v == OutOfRange)
        failWith(QStringLiteral("DETERMINANT out of range"));
    else
        setShape(1, 1, QStringLiteral("1"), QStringLiteral("1"));
}

operDETERMINANT::Verdict operDETERMINANT::product(int n, const double *lambda)
{
    // A zero proved anywhere decides, whatever the others are.
    bool zero = solver.provedZeros() > 0, unknown = false;
    double mantissa = 1.0, low = 1.0, high = 1.0;
    long exponent = 0;
    for (int i = 0; i < n && !zero; ++i) {
        double below = 0.0, above = 0.0;
        sizeRange(solver, i, below, above);
        if (above < 1e-6) {
            zero = true;
            continue;
        }
        if (!(below >= 1e-6)) {
            unknown = true;
            continue;
        }
        double miss = 0.0;
        int shift = 0;
        const double factor = eigenvalueValue(solver, i, miss, &shift);
        miss += DBL_EPSILON;
        // A factor that may miss by its own size or more bounds the
        // product above by nothing: its low end is 0, never negative (two
        // negative ends would multiply to a bound again).
        low *= std::fmax(0.0, 1.0 - miss);
        high *= 1.0 + miss;
        int e = 0;
        mantissa = std::frexp(mantissa * factor, &e);
        exponent += e + shift;
    }
    if (unknown && !zero)
        return Unknown;
    // The zero takes the sign of the last eigenvalue, as a product zeroed
    // before its last step.
    if (zero) {
        value[0][0] = std::copysign(0.0, lambda[n - 1]);
        return Shown;
    }
    const double p = exponent > 2000 ? mantissa * HUGE_VAL : std::ldexp(mantissa, int(std::max(exponent, -2000L)));
    // The true product is at least |p| / high, and at most |p| / low only
    // while low > 0: a factor that may miss by its own size or more bounds
    // the product above by nothing.
    const double size = std::fabs(p);
    const bool boundedAbove = low > 0.0;
    if (boundedAbove && size / low < 1e-6) {
        value[0][0] = std::copysign(0.0, lambda[n - 1]);
        return Shown;
    }
    if (!std::isfinite(p)) {
        const double least = exponent > 2000 ? HUGE_VAL : std::ldexp(std::fabs(mantissa) / high, int(exponent));
        return std::isfinite(least) ? Unknown : OutOfRange;
    }
    if (!(boundedAbove && size / high >= 1e-6 && 1.0 / low - 1.0 <= 1e-7))
        return Unknown;
    value[0][0] = p;
    return Shown;
}
