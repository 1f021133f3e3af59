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
    // The factorization also fails on a pivot that is not a number.
    const Cholesky factor(argument1->value, n);
    if (!factor.succeeded()) {
        failWith(QStringLiteral("CHOLESKY matrix not positive definite"));
        return;
    }
    const QVector<QVector<double> > l = factor.q();
    for (int i = 0; i < n; ++i)
        std::copy(l[i].constBegin(), l[i].constBegin() + n, value[i].begin());
    setShape(n, n, argument1->getSRows(), argument1->getSCols());
}
