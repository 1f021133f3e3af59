/*
 * Builds the modularity matrix in place from one snapshot: the adjacency matrix is written first,
 * then the degree product of each pair over the degree sum is subtracted.
 */
#include "invariants/invmodularity.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invMODULARITY::invMODULARITY(bool withDisplay)
{
    name = QStringLiteral("MODULARITY");
    latexDoc = QStringLiteral("Modularity matrix : $a_{ij}-\\frac{(d_i d_j}}{2m}$ where $a_{ij} =1 \\forall (i,j)\\in E, a_{ij} = 0$ otherwise.");
    textDoc = QStringLiteral("Modularity matrix : aij-didj/2m where aij=1 is (i,j) is an edge, and 0 otherwise.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
    degrees.fill(0.0, QVN_MAX_NODES);
}

invMODULARITY::~invMODULARITY() = default;

void invMODULARITY::recompute()
{
    const GraphSnapshot g = graph->snapshot();
    const int n = g.n;
    nbRows = nbCols = n;
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        degrees[i] = g.degree(i);
        s += degrees[i];
    }
    // This has to precede the subtraction, which reads value as the adjacency entry. On path
    // 0-1-2, s = 4: entry (0, 1) becomes 1 - 2/4 = 0.5 and entry (0, 0) becomes -0.25.
    InvTools::assembleAdjacency(g, value);
    // s = 2m; without an edge the value stays the zero matrix.
    if (s >= 0.99)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                value[i][j] = value[i][j] - (degrees[i] * degrees[j]) / s;
}
