/*
 * Writes each row of the argument into a column of the result, whose shape is set first with the
 * two dimensions exchanged. A 2 x 3 argument gives 3 x 2, and its term at indices (0, 2) lands at
 * (2, 0).
 */
#include "operators/opertranspose.h"

operTRANSPOSE::operTRANSPOSE(bool withDisplay)
    : ReductionOperator(1, 1)
{
    const QString latex = QStringLiteral("Transposition of a vector or matrix.");
    setupOperator(QStringLiteral("TRANSPOSE"), latex, latex, withDisplay);
}

operTRANSPOSE::~operTRANSPOSE() = default;

void operTRANSPOSE::recompute()
{
    if (!argumentReady())
        return;
    const int r = argument1->nbRows, c = argument1->nbCols;
    const QVector<QVector<double> > &a = argument1->value;
    setResult(c, r, argument1->getSCols(), argument1->getSRows());
    for (int i = 0; i < r; ++i) {
        const double *row = a[i].constData();
        for (int j = 0; j < c; ++j)
            value[j][i] = row[j];
    }
}
