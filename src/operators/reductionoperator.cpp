/*
 * Holds the arity that drives the formula and the argument checks which derived operators run at
 * the start of their computation.
 */
#include "operators/reductionoperator.h"

ReductionOperator::ReductionOperator(int slotCount, int requiredCount)
    : takenSlots(slotCount), requiredSlots(requiredCount)
{
}

ReductionOperator::~ReductionOperator() = default;

QString ReductionOperator::formula()
{
    return prefixFormula(requiredSlots, takenSlots);
}

bool ReductionOperator::argumentsPresent(const QString &missing)
{
    for (int k = 1; k <= requiredSlots; ++k)
        if (!getArg(k)) {
            failWith(missing);
            return false;
        }
    return true;
}

bool ReductionOperator::argumentReady(const QString &missing)
{
    if (!argumentsPresent(missing))
        return false;
    // Presence is tested first, so a required argument 1 is set here. Later arguments are not
    // tested for terms.
    if (isEmpty(argument1)) {
        failWith(QStringLiteral("Argument error"));
        return false;
    }
    return true;
}
