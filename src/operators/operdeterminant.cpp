#include "operators/operdeterminant.h"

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
    // The determinant of a matrix of integers is an integer, found exactly:
    // a nonsingular matrix whose eigenvalues reach below 1e-6 is no zero,
    // and 2 is no 2.0000000000000004.
    double exactValue = 0.0;
    if (loadIntegers(exact) && exact.determinant(exactValue)) {
        // A zero takes the sign of the last eigenvalue, as below.
        value[0][0] = exactValue == 0.0 ? 0.0 * lambda[n - 1] : exactValue;
        setShape(1, 1, QStringLiteral("1"), QStringLiteral("1"));
        return;
    }
    // A small running product is no zero determinant (diag(0.001, 0.0005,
    // -2e7) has -10): only a zero eigenvalue or a small final product is.
    double p = 1.0;
    bool zero = false;
    for (int i = 0; i < n; ++i) {
        zero = zero || std::fabs(lambda[i]) < 1e-6;
        p *= lambda[i];
    }
    zero = zero || std::fabs(p) < 1e-6;
    // The zero takes the sign of the last eigenvalue, as a product zeroed before its last step.
    value[0][0] = zero ? 0.0 * lambda[n - 1] : p;
    setShape(1, 1, QStringLiteral("1"), QStringLiteral("1"));
}
