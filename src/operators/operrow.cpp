/*
 * Copies one row of a matrix into a row vector, after checking that the second argument is a
 * single number and names an existing row.
 */
#include "operators/operrow.h"

operROW::operROW(bool withDisplay)
    : ReductionOperator(2, 2)
{
    setupOperator(QStringLiteral("ROW"), QStringLiteral("Selection of a row in a matrix. The second argument indicates the number of the row to select."),
          QStringLiteral("Selection of a row in a matrix.\n The second argument indicates the number of the row to select."), withDisplay);
}

operROW::~operROW() = default;

void operROW::recompute()
{
    if (!argumentReady())
        return;
    if (argument2->nbRows != 1 || argument2->nbCols != 1) {
        failWith(QStringLiteral("The second argument should be a number"));
        return;
    }
    const int c = argument1->nbCols;
    // Positions count from 1, which leaves 0 free to mean out of range. A number 2.7 is truncated
    // to 2 and selects the row stored at index 1.
    const int k = position(argument2->getValue(1), argument1->nbRows);
    if (k == 0) {
        failWith(QStringLiteral("Index out of bounds"));
        return;
    }
    setResult(1, c, QStringLiteral("1"), argument1->getSCols());
    const double *src = argument1->value[k - 1].constData();
    double *out = value[0].data();
    for (int j = 0; j < c; ++j)
        out[j] = src[j];
}
