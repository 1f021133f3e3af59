/*
 * Accumulates one number over matching terms of two values, the kind fixed at construction
 * choosing what each pair adds. For (1, 5) and (4, 3), products give 4 + 15 = 19 and absolute
 * differences 3 + 2 = 5.
 */
#include "operators/pairedsum.h"

#include <cmath>

PairedSum::PairedSum(Kind k)
    : ReductionOperator(2, 2), kind(k)
{
}

PairedSum::~PairedSum() = default;

void PairedSum::recompute()
{
    if (!argumentReady())
        return;
    const int r = argument1->nbRows, c = argument1->nbCols;
    // Equal shapes keep every index into b within its bounds.
    if (argument2->nbRows != r || argument2->nbCols != c) {
        failWith(QStringLiteral("ARG SIZE DIFFER"));
        return;
    }
    const QVector<QVector<double> > &a = argument1->value;
    const QVector<QVector<double> > &b = argument2->value;
    double s = 0.0;
    for (int i = 0; i < r; ++i) {
        const double *x = a[i].constData();
        const double *y = b[i].constData();
        for (int j = 0; j < c; ++j)
            s += kind == Products ? x[j] * y[j] : std::fabs(x[j] - y[j]);
    }
    setNumber(s);
}
