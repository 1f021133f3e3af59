/*
 * Configures the shared term reduction to add over the whole value, giving one number: rows (1, 2)
 * and (3, 4) give 10.
 */
#include "operators/opersum.h"

operSUM::operSUM(bool withDisplay)
    : TermReduction(Sum, WholeValue)
{
    setupOperator(QStringLiteral("SUM"), QStringLiteral("Sum of the values in a vector or matrix. Not to be confused with + which adds corresponding elements of different matrices."),
          QStringLiteral("Sum of the values in a vector or matrix.\n Not to be confused with + which adds corresponding elements of different matrices."), withDisplay);
}

operSUM::~operSUM() = default;
