/*
 * Passes the product of two end degrees to a shared sum over the edges and stores the result as
 * one number.
 */
#include "invariants/invzagrebm2.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invZAGREBM2::invZAGREBM2(bool withDisplay)
{
    name = QStringLiteral("ZAGREBM2");
    latexDoc = QStringLiteral("Zagreb M2 index, defined as $M2 = \\sum_{(i,j)\\in E}d(i)d(j)$ where $d(i)$ is the degree of the vertex $i$.");
    textDoc = QStringLiteral("Zagreb M2 index, sum of the products of degrees over the edges.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invZAGREBM2::~invZAGREBM2() = default;

void invZAGREBM2::recompute()
{
    nbRows = nbCols = 1;
    // A path on three vertices gives 1 * 2 + 2 * 1 = 4. The entry is assigned only after the
    // helper, which also receives value, has returned.
    value[0][0] = InvTools::degreeSumOverEdges(graph, value, [](double di, double dj) { return di * dj; });
}
