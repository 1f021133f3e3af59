/*
 * Configures the shared reduction to add down each column: rows (1, 2) and (3, 4) give (4, 6).
 */
#include "operators/opersumcol.h"

operSUMCOL::operSUMCOL(bool withDisplay)
    : TermReduction(Sum, EachColumn)
{
    const QString latex = QStringLiteral("Sum of the terms of each column of a matrix, providing a row vector.");
    setupOperator(QStringLiteral("SUMCOL"), latex, latex, withDisplay);
}

operSUMCOL::~operSUMCOL() = default;
