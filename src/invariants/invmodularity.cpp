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
    const int n = graph->getNbNodes();
    nbRows = nbCols = n;
    for (int i = 0; i < n; ++i)
        degrees[i] = 0.0;
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (j != i && graph->edge(i, j)) {
                value[i][j] = 1.0;
                degrees[i] += 1.0;
                s += 1.0;
            } else {
                value[i][j] = 0.0;
            }
        }
    // s = 2m; without an edge the value stays the zero matrix.
    if (s >= 0.99)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                value[i][j] = value[i][j] - (degrees[i] * degrees[j]) / s;
}
