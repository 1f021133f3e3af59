/*
 * Builds a value by choosing, position by position, between the third and fourth arguments
 * according to how the first two compare there. The shapes are checked before anything is written,
 * so the loops can index all four arguments with the same bounds.
 */
#include "operators/operifge.h"

operIFGE::operIFGE(bool withDisplay)
{
    setupOperator(QStringLiteral("IFGE"),
                  QStringLiteral("If the first argument is larger or equal to the second (term by term, of same dimension). "
                                 "Returns the third value, vector or matrix. Otherwise the fourth value, vector or matrix is returned."),
                  QStringLiteral("If the first argument is larger or equal to the second (term by term, of same dimension).\n"
                                 " returns the third value, vector or matrix.\n"
                                 " Otherwise the fourth value, vector or matrix is returned."),
                  withDisplay);
}

operIFGE::~operIFGE() = default;

QString operIFGE::formula()
{
    return prefixFormula(4);
}

void operIFGE::recompute()
{
    if (!argumentsReady(4))
        return;
    // One shape for all four: a smaller first pair would leave positions
    // without a term to compare.
    if (!sameShape(argument1, argument2) || !sameShape(argument3, argument4) || !sameShape(argument1, argument3)) {
        failWith(QStringLiteral("ARG SIZE ERROR"));
        return;
    }
    saveTooltip(name);
    // Must come before the loops, which run to this operator's own nbRows and nbCols.
    takeShapeOf(argument3);
    const QVector<QVector<double> > &a1 = terms(argument1);
    const QVector<QVector<double> > &a2 = terms(argument2);
    const QVector<QVector<double> > &a3 = terms(argument3);
    const QVector<QVector<double> > &a4 = terms(argument4);
    // With arguments (1, 5), (3, 3), (10, 20) and (30, 40) the result is (30, 20). The tolerance
    // favours the third argument: 2 against 2.0000005 counts as at least. A NaN in either compared
    // term makes the test false and takes the fourth.
    for (int i = 0; i < nbRows; ++i) {
        double *dst = value[i].data();
        for (int j = 0; j < nbCols; ++j)
            dst[j] = a1[i][j] >= a2[i][j] - 1e-6 ? a3[i][j] : a4[i][j];
    }
}
