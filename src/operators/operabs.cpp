/*
 * Applies std::fabs to the terms of the argument through mapTerms, once a missing or an empty
 * argument has been refused.
 */
#include "operators/operabs.h"

#include <cmath>

operABS::operABS(bool withDisplay)
{
    const QString doc = QStringLiteral("Absolute values of the entries of the value, vector or matrix.");
    setupOperator(QStringLiteral("ABS"), doc, doc, withDisplay);
}

operABS::~operABS() = default;

QString operABS::formula()
{
    return prefixFormula(1);
}

void operABS::recompute()
{
    if (!argument1) {
        failWith(QStringLiteral("Missing argument"));
        return;
    }
    // Unlike the missing argument above, this failure leaves the labels as they were.
    if (isEmpty(argument1)) {
        failKeepingLabels(QStringLiteral("Argument error"));
        return;
    }
    mapTerms([](double x) { return std::fabs(x); });
}
