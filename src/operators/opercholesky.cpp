/*
 * Writes the triangular factor of a symmetric matrix into the value. recompute checks the
 * argument, hands its entries to Cholesky and copies the factor if there is one; the other
 * outcomes each end in a message of their own.
 */
#include "operators/opercholesky.h"

#include "graph/cholesky.h"

#include <algorithm>

operCHOLESKY::operCHOLESKY(bool withDisplay)
{
    const QString doc = QStringLiteral("Cholesky decomposition (of a square matrix with non negative entries).");
    setupOperator(QStringLiteral("CHOLESKY"), doc, doc, withDisplay);
}

operCHOLESKY::~operCHOLESKY() = default;

QString operCHOLESKY::formula()
{
    return prefixFormula(1);
}

void operCHOLESKY::recompute()
{
    if (!symmetricArgumentReady(QStringLiteral("CHOLESKY"), QStringLiteral("simmetric"), true))
        return;
    const int n = argument1->nbRows;
    saveTooltip(QStringLiteral("Cholesky"));
    // Each failure says what was proved: not positive definite, too near a
    // singular matrix to tell, or no factor right to its digits.
    const Cholesky factor(argument1->value, n);
    // Only Factored goes on past the switch, so q() is not read after a failed factorisation.
    switch (factor.outcome()) {
    case Cholesky::Factored:
        break;
    case Cholesky::NotPositiveDefinite:
        failWith(QStringLiteral("CHOLESKY matrix not positive definite"));
        return;
    case Cholesky::Undecided:
        failWith(QStringLiteral("CHOLESKY undecided: too near a singular matrix"));
        return;
    case Cholesky::Inaccurate:
        failWith(QStringLiteral("CHOLESKY factor cannot be computed accurately"));
        return;
    }
    const QVector<QVector<double> > l = factor.q();
    // Whole rows are copied, so cells above the diagonal are overwritten too. The rows (4, 2) and
    // (2, 5) give the factor rows (2, 0) and (1, 2).
    for (int i = 0; i < n; ++i)
        std::copy(l[i].constBegin(), l[i].constBegin() + n, value[i].begin());
    setShape(n, n, argument1->getSRows(), argument1->getSCols());
}
