/*
 * Takes a snapshot, puts the degrees in the first column of the value and reduces them to one
 * number.
 */
#include "invariants/invzagrebm1.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invZAGREBM1::invZAGREBM1(bool withDisplay)
{
    name = QStringLiteral("ZAGREBM1");
    latexDoc = QStringLiteral("Zagreb M1 index, defined as $M1 = \\sum_{v\\in V}d(v)^2$ where $d(v)$ is the degree of the vertex $v$.");
    textDoc = QStringLiteral("Zagreb M1 index, sum of the squared degrees of the vertices of G.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invZAGREBM1::~invZAGREBM1() = default;

void invZAGREBM1::recompute()
{
    const GraphSnapshot g = graph->snapshot();
    // Column 0 holds the degrees while the sum runs; [0][0] is written last.
    InvTools::storeDegreeColumn(g, value);
    nbRows = nbCols = 1;
    // A path on three vertices gives 1 + 4 + 1 = 6; without vertices the loop is skipped and 0 is
    // written.
    double s = 0;
    for (int v = 0; v < g.n; ++v)
        s = value[v][0] * value[v][0] + s;
    value[0][0] = s;
}
