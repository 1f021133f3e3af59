/*
 * Copies one column of the first argument into an r x 1 result, the column being named by the
 * second argument. recompute settles the column number before it touches the result.
 */
#include "operators/opercol.h"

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
    // position answers with a number counted from 1, which leaves 0 free to mean that there is no
    // such column.
    const int k = position(argument2->getValue(1), argument1->nbCols);
    if (k == 0) {
        failWith(QStringLiteral("Invalid column number"));
        return;
    }
    // The shape is set first because nbRows bounds the loop below. Column 3 is read at index 2.
    setResult(argument1->nbRows, 1, argument1->getSRows(), QStringLiteral("1"));
    const QVector<QVector<double> > &a = terms(argument1);
    for (int i = 0; i < nbRows; ++i)
        value[i][0] = a[i][k - 1];
}
