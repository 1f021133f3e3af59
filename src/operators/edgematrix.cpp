/*
 * Fills an n x n matrix from a vector with one term per vertex. recompute checks the vector, lays
 * its terms out in a plain array and calls entry at the adjacent positions. One snapshot gives
 * both n and the adjacency bits, so size and edges agree throughout.
 */
#include "operators/edgematrix.h"

#include "graph/graph.h"

#include <cmath>

EdgeMatrix::EdgeMatrix(Kind k)
    : ReductionOperator(1, 1), kind(k)
{
}

EdgeMatrix::~EdgeMatrix() = default;

double EdgeMatrix::entry(double vi, double vj) const
{
    switch (kind) {
    case Product:
        return vi * vj;
    case Sum:
        return vi + vj;
    // Values 4 and 9 give 2 * 6 / 13, about 0.92.
    case GeometricAlgebraic:
        // |product| keeps a real number for values of opposite signs.
        return 2.0 * std::sqrt(std::fabs(vi * vj)) / (vi + vj);
    case InverseRootProduct:
        break;
    }
    return 1.0 / std::sqrt(vi * vj);
}

void EdgeMatrix::recompute()
{
    if (!argumentReady())
        return;
    const int r = argument1->nbRows, c = argument1->nbCols;
    const bool isColumn = c <= 1;
    // A number fails as a column with r = 1, a 3 x 3 matrix as a row with r = 3.
    if (isColumn ? r <= 1 : r > 1) {
        failWith(name + QStringLiteral(" needs a vector as argument"));
        return;
    }
    const GraphSnapshot s = graph->snapshot();
    const int n = s.n;
    // Cells beyond a short vector hold stale values of the argument item.
    if ((isColumn ? r : c) < n) {
        failWith(QStringLiteral("Argument error"));
        return;
    }
    const QVector<QVector<double> > &a = argument1->value;
    double v[QVN_MAX_NODES];
    for (int i = 0; i < n; ++i)
        v[i] = isColumn ? a[i][0] : a[0][i];
    setResult(n, n, QStringLiteral("n"), QStringLiteral("n"));
    for (int i = 0; i < n; ++i) {
        const quint32 adj = s.neighbours(i);
        double *out = value[i].data();
        // Bit j of adj marks j as a neighbour of i; entry runs for set bits only, so no division
        // takes place off the edges.
        for (int j = 0; j < n; ++j)
            out[j] = (adj >> j) & 1u ? entry(v[i], v[j]) : 0.0;
    }
}
