/*
 * Compares each term of a vector with all its terms in a double loop and stores the summed
 * differences. recompute refuses empty and two-dimensional arguments, then reads rows and columns
 * alike through the lambda term.
 */
#include "operators/opercentralization.h"

operCENTRALIZATION::operCENTRALIZATION(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString latex = QStringLiteral("Sum of the differences between the largest value and the others.");
    setupOperator(QStringLiteral("CENTRALIZATION"), latex, latex, withDisplay);
}

operCENTRALIZATION::~operCENTRALIZATION() = default;

void operCENTRALIZATION::recompute()
{
    if (!argumentsPresent(QStringLiteral("Missing argument")))
        return;
    if (isEmpty(argument1)) {
        failKeepingLabels(QStringLiteral("Argument error"));
        return;
    }
    const int r = argument1->nbRows, c = argument1->nbCols;
    if (r != 1 && c != 1) {
        failWith(QStringLiteral("The argument should be a vector"));
        return;
    }
    const QVector<QVector<double> > &a = argument1->value;
    // A number counts as a column of length 1, whose only difference is 0.
    const bool isRow = c > 1;
    const int len = isRow ? c : r;
    auto term = [&](int k) { return isRow ? a[0][k] : a[k][0]; };
    if (isRow)
        setResult(1, c, argument1->getSRows(), argument1->getSCols());
    else
        setResult(r, 1, argument1->getSRows(), QStringLiteral("1"));
    // Terms 5, 2 and 2 give 6, -3 and -3; the step where j equals i adds 0.
    for (int i = 0; i < len; ++i) {
        double s = 0.0;
        for (int j = 0; j < len; ++j)
            s += term(i) - term(j);
        (isRow ? value[0][i] : value[i][0]) = s;
    }
}
