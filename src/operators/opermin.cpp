/*
 * Configures TermReduction to keep the smallest term of the whole value: rows (4, 7) and (3, 9)
 * give 3.
 */
#include "operators/opermin.h"

operMIN::operMIN(bool withDisplay)
    : TermReduction(Smallest, WholeValue)
{
    setupOperator(QStringLiteral("MIN"), QStringLiteral("Minimum value of a vector or matrix. Not to be confused with MMIN."),
          QStringLiteral("Minimum value of a vector or matrix.\n Not to be confused with MMIN."), withDisplay);
}

operMIN::~operMIN() = default;
