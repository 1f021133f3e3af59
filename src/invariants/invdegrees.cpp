/*
 * Publishes the degrees of the vertices as one column, filled by a shared helper from a snapshot
 * of the graph.
 */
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
    const GraphSnapshot s = graph->snapshot();
    nbRows = s.n;
    nbCols = 1;
    // The helper receives no row or column count, so the shape is set here. Using one snapshot for
    // both keeps nbRows in step with the degrees.
    InvTools::storeDegreeColumn(s, value);
}
