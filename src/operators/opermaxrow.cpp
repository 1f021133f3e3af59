/*
 * Configures TermReduction to keep the largest term row by row: rows (1, 7) and (3, 2) give a
 * column holding 7, then 3.
 */
#include "operators/opermaxrow.h"

operMAXROW::operMAXROW(bool withDisplay)
    : TermReduction(Largest, EachRow)
{
    setupOperator(QStringLiteral("MAXROW"), QStringLiteral("Maximum over each row. If a matrix is given as argument, a column vector is obtained."),
          QStringLiteral("Maximum over each row.\n If a matrix is given as argument, a column vector is obtained."), withDisplay);
}

operMAXROW::~operMAXROW() = default;
