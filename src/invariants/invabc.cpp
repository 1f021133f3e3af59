/*
 * Computes one number as a sum over edges, handing the per-edge term to a shared helper as a
 * function of the two end degrees.
 */
#include "invariants/invabc.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

#include <cmath>

invABC::invABC(bool withDisplay)
{
    name = QStringLiteral("ABC");
    latexDoc = QStringLiteral("Atom bond connectivity index, defined as $ABC = \\sum_{(i,j)\\in E}\\sqrt{\\frac{d_i+d_j-2}{d_i \\times d_j} }$ where $d_i$ is the degree of the vertex $i$.");
    textDoc = QStringLiteral("Atom bond connectivity index, defined as ABC = Sum (i,j) in E sqrt( (di+dj-2)/(di dj) ) where di is the degree of the vertex i.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invABC::~invABC() = default;

void invABC::recompute()
{
    nbRows = nbCols = 1;
    // An end of an edge has degree at least 1, so the product is not zero and the root's argument
    // is not negative. On a path of three vertices both edges give sqrt(1/2), in total about
    // 1.414.
    value[0][0] = InvTools::degreeSumOverEdges(graph, value, [](double di, double dj) { return std::sqrt((di + dj - 2) / (dj * di)); });
}
