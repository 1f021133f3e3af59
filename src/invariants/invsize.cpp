/*
 * Reports the edge count as a 1 x 1 result, with no walk over the edges here.
 */
#include "invariants/invsize.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invSIZE::invSIZE(bool withDisplay)
{
    name = QStringLiteral("SIZE");
    latexDoc = QStringLiteral("Size of the graph, $m = |E|$, the number of edges of the graph.");
    textDoc = QStringLiteral("Size of the graph, $m = |E|$, the number of edges of the graph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invSIZE::~invSIZE() = default;

void invSIZE::recompute()
{
    nbRows = nbCols = 1;
    // The graph supplies the count as a number, which goes into entry (0, 0) of the shared table
    // layout used by larger results.
    value[0][0] = graph->getNbEdges();
}
