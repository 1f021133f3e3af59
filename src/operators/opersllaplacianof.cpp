/*
 * Builds the signless Laplacian by copying each row of the matrix and adding the row's sum to its
 * diagonal term. For rows (1, 2) and (2, 3) the sums are 3 and 5, so the result is (4, 2) and (2,
 * 8).
 */
#include "operators/opersllaplacianof.h"

operSLLAPLACIANOF::operSLLAPLACIANOF(bool withDisplay)
    : ReductionOperator(1, 1)
{
    setupOperator(QStringLiteral("SLLAPLACIANOF"), QStringLiteral("Signless Laplacian matrix from a symmetric matrix $M$. $L=D+M$ where $D$ is a matrix whose diagonal term $d_i=\\sum_{j=1}^n m_{ij}$."),
          QStringLiteral("Signless Laplacian matrix from a symmetric matrix M.\n L=D+M where D is a matrix whose diagonal term di is the sum of the elements of its row."), withDisplay);
}

operSLLAPLACIANOF::~operSLLAPLACIANOF() = default;

void operSLLAPLACIANOF::recompute()
{
    if (!symmetricArgumentReady(name, QStringLiteral("symetric"), false))
        return;
    const int n = argument1->nbRows;
    const QVector<QVector<double> > &m = argument1->value;
    setResult(n, n, argument1->getSRows(), argument1->getSRows());
    saveTooltip(QStringLiteral("SlLaplacianOf"));
    for (int i = 0; i < n; ++i) {
        const double *row = m[i].constData();
        double *out = value[i].data();
        for (int j = 0; j < n; ++j)
            out[j] = row[j];
        // The sum reads the argument's row, not the output row, whose diagonal term changes during
        // this loop.
        for (int j = 0; j < n; ++j)
            out[i] += row[j];
    }
}
