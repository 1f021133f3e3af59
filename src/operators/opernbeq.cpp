/*
 * Counts, for each term of the second argument, the terms of the first that match it within a
 * tolerance, scanning the whole first argument again for each count. With terms 1, 2, 2 and the
 * row 2, 5 the result is the row 2, 0.
 */
#include "operators/opernbeq.h"

#include <cmath>

operNBEQ::operNBEQ(bool withDisplay)
    : ReductionOperator(3, 1)
{
    const QString latex = QStringLiteral("Frequency of each term of the second argument (value, vector or matrix) in the vector or matrix provided as first argument. Args=[matrix or vector M1,value (default, a value=0) M2,epsilon (default=1e-6)].");
    setupOperator(QStringLiteral("NBEQ"), latex, latex, withDisplay);
}

operNBEQ::~operNBEQ() = default;

void operNBEQ::recompute()
{
    // Only presence is required: a first argument without terms gives counts of 0, not an error.
    if (!argumentsPresent())
        return;
    const double eps = argument3 && !isEmpty(argument3) ? argument3->value[0][0] : 1e-6;
    if (!argument2 || isEmpty(argument2)) {
        setNumber(occurrences(0.0, eps));
        return;
    }
    const int r = argument2->nbRows, c = argument2->nbCols;
    const QVector<QVector<double> > &b = argument2->value;
    setResult(r, c, argument2->getSRows(), argument2->getSCols());
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j)
            value[i][j] = occurrences(b[i][j], eps);
}

double operNBEQ::occurrences(double x, double eps) const
{
    int n = 0;
    forEachTerm(argument1, [&](double a) {
        // The comparison is strict, so an eps of 0 matches nothing, not even equal terms.
        if (std::fabs(a - x) < eps)
            ++n;
    });
    return n;
}
