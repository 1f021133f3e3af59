/*
 * Scans the degrees in one snapshot of the graph and publishes the largest as a single number.
 */
#include "invariants/invdegmax.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invDEGMAX::invDEGMAX(bool withDisplay)
{
    name = QStringLiteral("DEGMAX");
    latexDoc = QStringLiteral("Maximum degree among vertices of the graph.");
    textDoc = QStringLiteral("Maximum degree among vertices of the graph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invDEGMAX::~invDEGMAX() = default;

void invDEGMAX::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = 1;
    // No degree is below 0, so this start never hides a real maximum, and it is the result when
    // there is no vertex to visit.
    int best = 0;
    for (int v = 0; v < s.n; ++v)
        best = qMax(best, s.degree(v));
    value[0][0] = best;
}
