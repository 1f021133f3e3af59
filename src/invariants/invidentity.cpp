/*
 * Fills an identity matrix whose order is the only thing taken from the graph.
 */
#include "invariants/invidentity.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invIDENTITY::invIDENTITY(bool withDisplay)
{
    name = QStringLiteral("IDENTITY");
    latexDoc = QStringLiteral("A matrix of order $n$ with 1 on the main diagonal and 0 on all other entries.");
    textDoc = QStringLiteral("A matrix of order $n$ with 1 on the main diagonal and 0 on all other entries.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
}

invIDENTITY::~invIDENTITY() = default;

void invIDENTITY::recompute()
{
    const int n = graph->getNbNodes();
    nbRows = nbCols = n;
    // The zeros are written as well as the ones, so the whole n x n block is overwritten and
    // nothing from an earlier, different result shows through.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = i == j ? 1.0 : 0.0;
}
