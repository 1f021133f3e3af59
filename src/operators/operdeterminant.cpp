#include "operators/operdeterminant.h"

#include <algorithm>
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
        value[0][0] = exactValue == 0.0 ? 0.0 * lambda[n - 1] : exactValue;
        setShape(1, 1, QStringLiteral("1"), QStringLiteral("1"));
        return;
    }
    // A matrix that is not of integers: an eigenvalue below 1e-6 is 0. A
    // small running product is no zero determinant (diag(0.001, 0.0005,
    // -2e7) has -10): only a zero eigenvalue or a small final product is. An
    // eigenvalue within the solver's rounding of 0 that lies beyond 1e-6
    // would make the product noise. The product keeps its exponent aside, so
    // that only a result beyond the range of doubles overflows.
    bool zero = false;
    double mantissa = 1.0;
    long exponent = 0;
    for (int i = 0; i < n; ++i) {
        const double size = std::fabs(lambda[i]);
        if (!solver.sure(i) && size >= 1e-6) {
            failUndecided(QStringLiteral("DETERMINANT"));
            return;
        }
        zero = zero || size < 1e-6;
        int e = 0;
        mantissa = std::frexp(mantissa * lambda[i], &e);
        exponent += e;
    }
    const double p = exponent > 2000 ? mantissa * HUGE_VAL : std::ldexp(mantissa, int(std::max(exponent, -2000L)));
    zero = zero || std::fabs(p) < 1e-6;
    if (!zero && !std::isfinite(p)) {
        failWith(QStringLiteral("DETERMINANT out of range"));
        return;
    }
    // Each factor carries the solver's rounding, small beside the largest
    // eigenvalue but not beside a small one: aI + bJ of order 32 with a =
    // 1000, b = 2^45 came out 0.14 % off. The product is shown only when
    // the roundings together stay within 1e-7 of it, as factors and inverses.
    double drift = 0.0;
    for (int i = 0; i < n && !zero; ++i)
        drift += solver.rounding(i) / std::fabs(solver.eigenvalue(i));
    if (!zero && !(drift <= 1e-7)) {
        failWith(QStringLiteral("DETERMINANT cannot be computed accurately"));
        return;
    }
    // The zero takes the sign of the last eigenvalue, as a product zeroed before its last step.
    value[0][0] = zero ? 0.0 * lambda[n - 1] : p;
    setShape(1, 1, QStringLiteral("1"), QStringLiteral("1"));
}
