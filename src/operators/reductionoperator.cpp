#include "operators/reductionoperator.h"

#include <cmath>

ReductionOperator::ReductionOperator(int slotCount, int requiredCount)
    : takenSlots(slotCount), requiredSlots(requiredCount)
{
}

ReductionOperator::~ReductionOperator() = default;

void ReductionOperator::setup(const QString &keyword, const QString &latex, const QString &text, bool withDisplay,
                              ReportProfile profile)
{
    name = keyword;
    latexDoc = latex;
    textDoc = text;
    onBoard = withDisplay;
    setupBoard(profile);
}

QString ReductionOperator::formula()
{
    for (int k = 1; k <= requiredSlots; ++k)
        if (!getArg(k))
            return QStringLiteral("MISSING ARGUMENT");
    QStringList parts;
    for (int k = 1; k <= takenSlots; ++k)
        if (Calculus *arg = getArg(k))
            parts << arg->formula();
    return name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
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

bool ReductionOperator::symmetricMatrixReady(const QString &asymmetric)
{
    if (!argumentReady())
        return false;
    const int n = argument1->nbRows;
    if (argument1->nbCols != n) {
        failWith(name + QStringLiteral(" needs a square matrix"));
        return false;
    }
    if (n == 1) {
        failWith(name + QStringLiteral(" needs a matrix as argument"));
        return false;
    }
    const QVector<QVector<double> > &a = argument1->value;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (std::fabs(a[i][j] - a[j][i]) > 1e-6) {
                failWith(asymmetric);
                return false;
            }
    return true;
}

void ReductionOperator::failKeepingLabels(const QString &message)
{
    const QString rowLabel = sRows, colLabel = sCols;
    failWith(message);
    sRows = rowLabel;
    sCols = colLabel;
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
