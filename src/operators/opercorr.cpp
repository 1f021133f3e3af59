/*
 * Sets up VectorCosine with false, where operANGLE passes true, and labels the result as a single
 * number.
 */
#include "operators/opercorr.h"

operCORR::operCORR(bool withDisplay)
    : VectorCosine(false)
{
    const QString doc = QStringLiteral("Correlation coefficient between 2 vectors.");
    setupOperator(QStringLiteral("CORR"), doc, doc, withDisplay);
    sRows = sCols = QStringLiteral("1");
}

operCORR::~operCORR() = default;
