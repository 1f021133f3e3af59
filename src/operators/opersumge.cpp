/*
 * Adds up the terms that reach a threshold, in one scan of the first argument. Terms 1, 2, 3 with
 * threshold 2 give 5.
 */
#include "operators/opersumge.h"

operSUMGE::operSUMGE(bool withDisplay)
    : ReductionOperator(2, 1)
{
    setupOperator(QStringLiteral("SUMGE"), QStringLiteral("Summation of the terms of a matrix that are greater than or equal to the second argument. By default, the value of the second argument is 0."),
          QStringLiteral("Summation of the terms of a matrix that are greater than or equal to the second argument.\n By default, the value of the second argument is 0."), withDisplay);
}

operSUMGE::~operSUMGE() = default;

void operSUMGE::recompute()
{
    if (!argumentsPresent())
        return;
    const double t = argument2 && !isEmpty(argument2) ? argument2->value[0][0] : 0.0;
    double s = 0.0;
    forEachTerm(argument1, [&](double a) {
        // The margin keeps a term that rounding left just under t. A NaN term fails the test and
        // is left out.
        if (a >= t - 1e-6)
            s += a;
    });
    setNumber(s);
}
