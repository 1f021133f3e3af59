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
    if (isEmpty(argument1)) {
        failWith(QStringLiteral("Argument error"));
        return false;
    }
    return true;
}

bool ReductionOperator::symmetricMatrixReady(const QString &symmetricWord)
{
    const QString problem = symmetricArgumentProblem(name, symmetricWord, false);
    if (problem.isEmpty())
        return true;
    failWith(problem);
    return false;
}

void ReductionOperator::setResult(int rows, int cols, const QString &rowLabel, const QString &colLabel)
{
    nbRows = rows;
    nbCols = cols;
    sRows = rowLabel;
    sCols = colLabel;
    saveTooltip(name);
}

void ReductionOperator::setNumber(double x)
{
    setResult(1, 1, QStringLiteral("1"), QStringLiteral("1"));
    value[0][0] = x;
}

int ReductionOperator::position(double x, int count)
{
    if (!(x >= 1.0) || !(x < count + 1.0))
        return 0;
    return int(x);
}
