/*
 * Sets up VectorCosine with true, where operCORR passes false, and labels the result as a single
 * number.
 */
#include "operators/operangle.h"

operANGLE::operANGLE(bool withDisplay)
    : VectorCosine(true)
{
    const QString doc = QStringLiteral("Angle (Rad) between 2 vectors.");
    setupOperator(QStringLiteral("ANGLE"), doc, doc, withDisplay);
    sRows = sCols = QStringLiteral("1");
}

operANGLE::~operANGLE() = default;
