/*
 * Configures TermReduction to keep the smallest term column by column: rows (4, 7) and (3, 9) give
 * the row (3, 7).
 */
#include "operators/opermincol.h"

operMINCOL::operMINCOL(bool withDisplay)
    : TermReduction(Smallest, EachColumn)
{
    setupOperator(QStringLiteral("MINCOL"), QStringLiteral("Minimum over each column, if the argument is a matrix, a row vector is obtained."),
          QStringLiteral("Minimum over each column.\n If the argument is a matrix, a row vector is obtained."), withDisplay);
}

operMINCOL::~operMINCOL() = default;
