/*
 * Scans the degrees in one snapshot of the graph and publishes the smallest as a single number.
 */
#include "invariants/invdegmin.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invDEGMIN::invDEGMIN(bool withDisplay)
{
    name = QStringLiteral("DEGMIN");
    latexDoc = QStringLiteral("Minimum degree among vertices of the graph.");
    textDoc = QStringLiteral("Minimum degree among vertices of the graph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invDEGMIN::~invDEGMIN() = default;

void invDEGMIN::recompute()
{
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = 1;
    // Without loops a degree is at most n - 1, so the first vertex replaces this start. With no
    // vertex, n itself is the result, 0.
    int best = s.n;
    for (int v = 0; v < s.n; ++v)
        best = qMin(best, s.degree(v));
    value[0][0] = best;
}
