/*
 * Computes a Laplacian from the one symmetric argument, a row at a time: each row is copied with
 * its sign changed, then its sum is added to the diagonal term, so no separate D is stored.
 */
#include "operators/operlaplacianof.h"

operLAPLACIANOF::operLAPLACIANOF(bool withDisplay)
{
    setupOperator(QStringLiteral("LAPLACIANOF"),
                  QStringLiteral("Laplacian matrix from a symmetric matrix $M$. $L=D-M$ where $D$ is a matrix whose diagonal "
                                 "term $d_i=\\sum_{j=1}^n m_{ij}$."),
                  QStringLiteral("Laplacian matrix from a symmetric matrix M.\n L=D-M where D is a matrix whose diagonal term di "
                                 "is the sum of the elements of its row."),
                  withDisplay);
}

operLAPLACIANOF::~operLAPLACIANOF() = default;

QString operLAPLACIANOF::formula()
{
    return prefixFormula(1);
}

void operLAPLACIANOF::recompute()
{
    if (!symmetricArgumentReady(QStringLiteral("LAPLACIANOF"), QStringLiteral("symetric"), false))
        return;
    saveTooltip(QStringLiteral("LaplacianOf"));
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &m = terms(argument1);
    for (int i = 0; i < n; ++i) {
        const double *src = m[i].constData();
        double *dst = value[i].data();
        // The negation must come first, as the sum is added onto the negated diagonal. Row 0 = (5,
        // 2, 1) becomes (-5, -2, -1), then its diagonal becomes -5 + 5 + 2 + 1 = 3, giving (3, -2,
        // -1).
        for (int j = 0; j < n; ++j)
            dst[j] = -src[j];
        // The row added in column order: the diagonal of M cancels.
        for (int j = 0; j < n; ++j)
            dst[i] += src[j];
    }
    // The row label serves both dimensions, whatever the argument's column label.
    setShape(n, n, argument1->getSRows(), argument1->getSRows());
}
