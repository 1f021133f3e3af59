/*
 * Reads one term of a row or column vector at a given position and returns it as a number,
 * refusing matrices, single numbers and positions out of range.
 */
#include "operators/opervalueat.h"

operVALUEAT::operVALUEAT(bool withDisplay)
    : ReductionOperator(2, 2)
{
    setupOperator(QStringLiteral("VALUE AT"), QStringLiteral("Value at the position $i$ from the vector provided as first argument, $i$ being provided as second argument."),
          QStringLiteral("Value at the position i from the vector provided as first argument,\n i being provided as second argument."), withDisplay);
}

operVALUEAT::~operVALUEAT() = default;

void operVALUEAT::recompute()
{
    if (!argumentReady())
        return;
    const int r = argument1->nbRows, c = argument1->nbCols;
    if (r != 1 && c != 1) {
        failWith(QStringLiteral("The first argument should be a vector"));
        return;
    }
    if (argument2->nbRows != 1 || argument2->nbCols != 1) {
        failWith(QStringLiteral("The second argument should be a number"));
        return;
    }
    // A 1 x 1 value passes the vector test above and is refused here. Past this point exactly one
    // dimension is at least 2, so c >= 2 tells a row from a column.
    if (r == 1 && c == 1) {
        failWith(QStringLiteral("Argument 1 should be a vector"));
        return;
    }
    const int k = position(argument2->getValue(1), c >= 2 ? c : r);
    if (k == 0) {
        failWith(QStringLiteral("Index out of bounds"));
        return;
    }
    // In the row (7, 8, 9), position 2 reads index 1 and gives 8.
    setNumber(c >= 2 ? argument1->value[0][k - 1] : argument1->value[k - 1][0]);
    saveTooltip(QStringLiteral("VECTOR VALUE AT"));
}
