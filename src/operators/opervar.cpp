/*
 * Computes the variance in two passes, since the squared deviations need the finished mean. For
 * terms 1 and 3 the mean is 0.5 + 1.5 = 2, the squares add to 2, and the result is 1.
 */
#include "operators/opervar.h"

operVAR::operVAR(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString latex = QStringLiteral("Variance of a vector or matrix.");
    setupOperator(QStringLiteral("VAR"), latex, latex, withDisplay);
}

operVAR::~operVAR() = default;

void operVAR::recompute()
{
    if (!argumentReady())
        return;
    const double n = double(argument1->nbRows * argument1->nbCols);
    double mean = 0.0;
    forEachTerm(argument1, [&](double x) { mean += x / n; });
    double squares = 0.0;
    forEachTerm(argument1, [&](double x) { squares += (x - mean) * (x - mean); });
    setNumber(squares / n);
}
