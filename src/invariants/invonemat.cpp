/*
 * Fills a square block with ones, taking only the vertex count from the graph.
 */
#include "invariants/invonemat.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invONEMAT::invONEMAT(bool withDisplay)
{
    name = QStringLiteral("ONEMAT");
    latexDoc = QStringLiteral("Matrix of 1's.");
    textDoc = QStringLiteral("Matrix of 1's.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
}

invONEMAT::~invONEMAT() = default;

void invONEMAT::recompute()
{
    const int n = graph->getNbNodes();
    // The shape follows the current order, and the loops write exactly that leading block; with n
    // = 0 they write nothing.
    nbRows = nbCols = n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = 1.0;
}
