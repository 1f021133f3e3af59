/*
 * Sums and counts the terms of the argument in one pass and divides.
 */
#include "operators/operaverage.h"

operAVERAGE::operAVERAGE(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString latex = QStringLiteral("Average value over a vector or a matrix.");
    setupOperator(QStringLiteral("AVERAGE"), latex, latex, withDisplay);
}

operAVERAGE::~operAVERAGE() = default;

void operAVERAGE::recompute()
{
    if (!argumentReady())
        return;
    double sum = 0.0, count = 0.0;
    forEachTerm(argument1, [&](double x) {
        sum += x;
        count += 1.0;
    });
    // Terms 1, 2 and 6 give 9 / 3 = 3; no terms at all would give 0 / 0, a NaN.
    setNumber(sum / count);
}
