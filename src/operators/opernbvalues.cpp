/*
 * Counts the terms that differ, keeping a local list of those met so far.
 */
#include "operators/opernbvalues.h"

#include "graph/graph.h"

#include <cmath>

operNBVALUES::operNBVALUES(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString latex = QStringLiteral("Number of different values in a vector/matrix.");
    setupOperator(QStringLiteral("NBVALUES"), latex, latex, withDisplay);
}

operNBVALUES::~operNBVALUES() = default;

void operNBVALUES::recompute()
{
    if (!argumentReady())
        return;
    // A value has at most 32 x 32 terms.
    double listed[QVN_MAX_NODES * QVN_MAX_NODES];
    int count = 0;
    // The inner return leaves only the lambda, so the scan goes on. Terms 0, 8e-7, 1.6e-6 count 2,
    // but 8e-7, 0, 1.6e-6 count 1.
    forEachTerm(argument1, [&](double x) {
        for (int k = 0; k < count; ++k)
            if (std::fabs(listed[k] - x) < 1e-6)
                return;
        listed[count++] = x;
    });
    setNumber(count);
}
