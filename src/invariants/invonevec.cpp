/*
 * Fills one column with ones, taking only the vertex count from the graph.
 */
#include "invariants/invonevec.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invONEVEC::invONEVEC(bool withDisplay)
{
    name = QStringLiteral("ONEVEC");
    latexDoc = QStringLiteral("Column vector of 1's.");
    textDoc = QStringLiteral("Column vector of 1's.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(VertexProfile);
}

invONEVEC::~invONEVEC() = default;

void invONEVEC::recompute()
{
    const int n = graph->getNbNodes();
    // The row count follows the current order while the width stays 1, so the loop touches column
    // 0 alone.
    nbRows = n;
    nbCols = 1;
    for (int i = 0; i < n; ++i)
        value[i][0] = 1.0;
}
