/*
 * Counts the vertices of degree 1 in one pass over a snapshot, keeping the tally in the result
 * entry itself.
 */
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
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = 1;
    // Cleared first because the loop adds in place. On the path 0-1-2 the degrees 1, 2, 1 bring it
    // to 2.
    value[0][0] = 0;
    for (int v = 0; v < s.n; ++v)
        if (s.degree(v) == 1)
            value[0][0] += 1;
}
