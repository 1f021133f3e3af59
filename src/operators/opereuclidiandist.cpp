/*
 * Gives the square root of the summed squared differences between two arguments of equal shape,
 * treating a matrix as one long vector of its terms.
 */
#include "operators/opereuclidiandist.h"

#include <cmath>

operEUCLIDIANDIST::operEUCLIDIANDIST(bool withDisplay)
{
    const QString doc = QStringLiteral("Euclidian distance between 2 vectors or matrices");
    setupOperator(QStringLiteral("EUCLIDIANDIST"), doc, doc, withDisplay);
}

operEUCLIDIANDIST::~operEUCLIDIANDIST() = default;

QString operEUCLIDIANDIST::formula()
{
    return prefixFormula(2);
}

void operEUCLIDIANDIST::recompute()
{
    if (!argumentsReady(2))
        return;
    // The loops below index both arguments with the bounds of the first, so the shapes must agree
    // before any term is read.
    if (!sameShape(argument1, argument2)) {
        failWith(QStringLiteral("ARG SIZE DIFFER"));
        return;
    }
    const QVector<QVector<double> > &a = terms(argument1);
    const QVector<QVector<double> > &b = terms(argument2);
    double sum = 0.0;
    for (int i = 0; i < argument1->nbRows; ++i)
        for (int j = 0; j < argument1->nbCols; ++j)
            sum += (a[i][j] - b[i][j]) * (a[i][j] - b[i][j]);
    // For (1, 2) and (4, 6) the sum is 9 + 16 = 25 and the result 5.
    setNumber(std::sqrt(sum));
}
