/*
 * Configures TermReduction to keep the largest term of the whole value: rows (1, 7) and (3, 2)
 * give 7.
 */
#include "operators/opermax.h"

operMAX::operMAX(bool withDisplay)
    : TermReduction(Largest, WholeValue)
{
    setupOperator(QStringLiteral("MAX"), QStringLiteral("Maximum value over a vector or a matrix. Not to be confused with MMAX."),
          QStringLiteral("Maximum value over a vector or a matrix.\n Not to be confused with MMAX."), withDisplay);
}

operMAX::~operMAX() = default;
