/*
 * Rounds the terms of the argument up to whole numbers through mapTerms, after refusing a missing
 * or empty argument.
 */
#include "operators/operceil.h"

#include <cmath>

operCEIL::operCEIL(bool withDisplay)
{
    const QString doc = QStringLiteral("ceil values of the entries of the value, vector or matrix.");
    setupOperator(QStringLiteral("CEIL"), doc, doc, withDisplay);
}

operCEIL::~operCEIL() = default;

QString operCEIL::formula()
{
    return prefixFormula(1);
}

void operCEIL::recompute()
{
    // The labels of the last success stay through every failure.
    if (!argument1) {
        failKeepingLabels(QStringLiteral("Missing argument"));
        return;
    }
    if (isEmpty(argument1)) {
        failKeepingLabels(QStringLiteral("Argument error"));
        return;
    }
    // Rounding goes toward positive infinity: 2.1 becomes 3, -2.1 becomes -2 and 2.0000001 becomes
    // 3.
    mapTerms([](double x) { return std::ceil(x); });
}
