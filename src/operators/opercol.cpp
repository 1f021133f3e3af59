#include "operators/opercol.h"

#include <climits>
#include <cmath>

operCOL::operCOL(bool withDisplay)
{
    setupOperator(QStringLiteral("COLUMN"),
                  QStringLiteral("Selection of a column in a matrix. The second argument indicates the number of the column to select. "
                                 "The output is a column vector."),
                  QStringLiteral("Selection of a column in a matrix.\n The second argument indicates the number of the column to select.\n"
                                 " The output is a column vector."),
                  withDisplay);
}

operCOL::~operCOL() = default;

QString operCOL::formula()
{
    return prefixFormula(2);
}

void operCOL::recompute()
{
    if (!argumentsReady(2))
        return;
    if (!isNumber(argument2)) {
        failWith(QStringLiteral("The second argument should be a number"));
        return;
    }
    const int q = argument1->nbCols;
    const double x = argument2->getValue(1);
    // Not finite or beyond int counts as invalid; the range test keeps the cast defined.
    const bool inRange = std::isfinite(x) && x > double(INT_MIN) - 1.0 && x < double(INT_MAX) + 1.0;
    const int k = inRange ? int(std::trunc(x)) : 0;
    if (k < 1 || k > q) {
        failWith(QStringLiteral("Invalid column number"));
        return;
    }
    saveTooltip(name);
    nbRows = argument1->nbRows;
    nbCols = 1;
    sRows = argument1->getSRows();
    sCols = QStringLiteral("1");
    const QVector<QVector<double> > &a = terms(argument1);
    for (int i = 0; i < nbRows; ++i)
        value[i][0] = a[i][k - 1];
}
