/*
 * Sums a term in the two end degrees over the edges; InvTools::degreeSumOverEdges walks the edges
 * and the lambda supplies the term.
 */
#include "invariants/invplatt.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invPLATT::invPLATT(bool withDisplay)
{
    name = QStringLiteral("PLATT");
    latexDoc = QStringLiteral("Platt index, defined as $P = \\sum_{(i,j)\\in E} d_i + d_j-2$ where $d_i$ is the degree of the vertex i.");
    textDoc = QStringLiteral("Platt index, defined as $P = Sum(i,j) in E (di + dj-2) where di is the degree of the vertex i.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invPLATT::~invPLATT() = default;

void invPLATT::recompute()
{
    nbRows = nbCols = 1;
    // value doubles as work space: the helper puts the degrees in column 0, then the total
    // replaces entry (0, 0). The path 0-1-2 gives 1 + 1 = 2.
    value[0][0] = InvTools::degreeSumOverEdges(graph, value, [](double di, double dj) { return (di + dj - 2); });
}
