/*
 * Turns a row or column vector of n terms into the n x n matrix that carries them on its diagonal.
 * recompute leaves before writing any term when the argument is not ready, is a matrix with both
 * sides above 1, or is a single number.
 */
#include "operators/operdiag.h"

#include <algorithm>

operDIAG::operDIAG(bool withDisplay)
{
    const QString doc = QStringLiteral("Construction of a diagonal matrix from a vector.");
    setupOperator(QStringLiteral("DIAG"), doc, doc, withDisplay);
}

operDIAG::~operDIAG() = default;

QString operDIAG::formula()
{
    return prefixFormula(1);
}

void operDIAG::recompute()
{
    if (!argumentsReady(1, QStringLiteral("Missing argument")))
        return;
    const int p = argument1->nbRows;
    const int q = argument1->nbCols;
    if (p != 1 && q != 1) {
        failWith(QStringLiteral("The argument should be a vector"));
        return;
    }
    // A 1 x 1 argument gets past the test above, where one side equal to 1 is enough, so it is
    // refused here.
    if (p == 1 && q == 1) {
        failWith(QStringLiteral("Argument 1 should be a vector"));
        return;
    }
    const bool isRow = p == 1;
    const int n = isRow ? q : p;
    // Both sides of the result run along the vector, so both take its long label.
    const QString label = isRow ? argument1->getSCols() : argument1->getSRows();
    const QVector<QVector<double> > &v = terms(argument1);
    for (int i = 0; i < n; ++i) {
        double *dst = value[i].data();
        // The row is cleared before its one term is set, so nothing written earlier to value shows
        // in the result: (3, 5) gives the rows 3 0 and 0 5.
        std::fill(dst, dst + n, 0.0);
        dst[i] = isRow ? v[0][i] : v[i][0];
    }
    setResult(n, n, label, label);
}
