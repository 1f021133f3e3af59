/*
 * Configures TermReduction to keep the smallest term row by row: rows (4, 7) and (3, 9) give a
 * column holding 4, then 3.
 */
#include "operators/operminrow.h"

operMINROW::operMINROW(bool withDisplay)
    : TermReduction(Smallest, EachRow)
{
    setupOperator(QStringLiteral("MINROW"), QStringLiteral("Minimum over each row. If a matrix is given as argument, a column vector is obtained."),
          QStringLiteral("Minimum over each row.\n If a matrix is given as argument, a column vector is obtained."), withDisplay);
}

operMINROW::~operMINROW() = default;
