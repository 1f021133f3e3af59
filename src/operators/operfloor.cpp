/*
 * Rounds each term of the one argument down, tolerating values that fall just short of an integer.
 */
#include "operators/operfloor.h"

#include <cmath>

operFLOOR::operFLOOR(bool withDisplay)
{
    const QString doc = QStringLiteral("Floor values of the entries of the value, vector or matrix.");
    setupOperator(QStringLiteral("FLOOR"), doc, doc, withDisplay);
}

operFLOOR::~operFLOOR() = default;

QString operFLOOR::formula()
{
    return prefixFormula(1);
}

void operFLOOR::recompute()
{
    if (!argumentsReady(1, QStringLiteral("Missing argument")))
        return;
    // The shift also works below zero: -0.0000005 gives 0, not -1, while 2.99999 still gives 2.
    mapTerms([](double x) { return std::floor(x + 1e-6); });
}
