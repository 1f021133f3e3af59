/*
 * Configures the shared reduction to add along each row: rows (1, 2) and (3, 4) give a column
 * holding 3 and 7.
 */
#include "operators/opersumrow.h"

operSUMROW::operSUMROW(bool withDisplay)
    : TermReduction(Sum, EachRow)
{
    setupOperator(QStringLiteral("SUMROW"), QStringLiteral("Sum of the terms of each row of a matrix, providing a column vector."),
          QStringLiteral("Sum of the terms of each row of a matrix,\n providing a column vector."), withDisplay);
}

operSUMROW::~operSUMROW() = default;
