#include "invariants/invdegrees.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invDEGREES::invDEGREES(bool withDisplay)
{
    name = QStringLiteral("DEGREES");
    latexDoc = QStringLiteral("Degree vector, number of vertices that are adjacent to each individual vertex.");
    textDoc = QStringLiteral("Degree vector, number of vertices that are adjacent to each individual vertex.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(VertexProfile);
}

invDEGREES::~invDEGREES() = default;

void invDEGREES::recompute()
{
    const int n = graph->getNbNodes();
    nbRows = n;
    nbCols = 1;
    for (int v = 0; v < n; ++v)
        value[v][0] = InvTools::countDegree(graph, v);
}
