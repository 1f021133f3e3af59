/*
 * Configures TermReduction to keep the largest term column by column: rows (1, 7) and (3, 2) give
 * the row (3, 7).
 */
#include "operators/opermaxcol.h"

operMAXCOL::operMAXCOL(bool withDisplay)
    : TermReduction(Largest, EachColumn)
{
    setupOperator(QStringLiteral("MAXCOL"), QStringLiteral("Maximum over each column, if the argument is a matrix, a row vector is obtained."),
          QStringLiteral("Maximum over each column.\n If the argument is a matrix, a row vector is obtained."), withDisplay);
}

operMAXCOL::~operMAXCOL() = default;
