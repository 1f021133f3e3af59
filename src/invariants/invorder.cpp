/*
 * Reports the vertex count as a 1 x 1 result, with no snapshot and no search.
 */
#include "invariants/invorder.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invORDER::invORDER(bool withDisplay)
{
    name = QStringLiteral("ORDER");
    latexDoc = QStringLiteral("Order of the graph, $n = |V|$ the number of vertices of $G$.");
    textDoc = QStringLiteral("Order of the graph, n = |V| the number of vertices of G.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invORDER::~invORDER() = default;

void invORDER::recompute()
{
    nbRows = nbCols = 1;
    // A single number still lives in the table of doubles, at entry (0, 0), and the integer count
    // is converted on assignment.
    value[0][0] = graph->getNbNodes();
}
