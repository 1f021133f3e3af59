/*
 * Shifts the terms of the argument by their common average, in two passes: one to sum them, one
 * through mapTerms to subtract.
 */
#include "operators/opercenter.h"

operCENTER::operCENTER(bool withDisplay)
{
    const QString doc = QStringLiteral("Centering of a vector or matrix by substracting the average value. In a matrix, the diagonal elements are considered in the computation of the average value.");
    setupOperator(QStringLiteral("CENTER"), doc, doc, withDisplay);
}

operCENTER::~operCENTER() = default;

QString operCENTER::formula()
{
    return prefixFormula(1);
}

void operCENTER::recompute()
{
    if (!argumentsReady(1))
        return;
    const QVector<QVector<double> > &a = terms(argument1);
    const int rows = argument1->nbRows;
    const int cols = argument1->nbCols;
    double sum = 0.0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            sum += a[i][j];
    // The average must be final before the first subtraction. Terms 1, 2 and 6 average 3 and
    // become -2, -1 and 3.
    const double average = sum / (rows * cols);
    mapTerms([average](double x) { return x - average; });
}
