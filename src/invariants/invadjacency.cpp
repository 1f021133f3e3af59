/*
 * Publishes the graph's adjacency as an n x n matrix. Size and entries come from the same
 * snapshot, so they cannot disagree, as they might if the graph were read twice.
 */
#include "invariants/invadjacency.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invADJACENCY::invADJACENCY(bool withDisplay)
{
    name = QStringLiteral("ADJACENCY");
    latexDoc = QStringLiteral("Adjacency matrix");
    textDoc = QStringLiteral("Adjacency matrix");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("n");
    onBoard = withDisplay;
    setupBoard(MatrixProfile);
}

invADJACENCY::~invADJACENCY() = default;

void invADJACENCY::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = s.n;
    InvTools::assembleAdjacency(s, value);
}
