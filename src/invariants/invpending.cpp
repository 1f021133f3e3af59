#include "invariants/invpending.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invPENDING::invPENDING(bool withDisplay)
{
    name = QStringLiteral("PENDING");
    latexDoc = QStringLiteral("Number of pending vertices, vertices of degree 1.");
    textDoc = QStringLiteral("Number of pending vertices, vertices of degree 1.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invPENDING::~invPENDING() = default;

void invPENDING::recompute()
{
    nbRows = nbCols = 1;
    value[0][0] = 0;
    for (int v = 0; v < graph->getNbNodes(); ++v) {
        // Only "exactly one neighbour" matters, so the count stops at two.
        int count = 0;
        for (int u = 0; u < graph->getNbNodes() && count <= 1; ++u)
            if (u != v && graph->edge(v, u))
                ++count;
        if (count == 1)
            value[0][0] += 1;
    }
}
