/*
 * Sums a term in the two end degrees over the edges, using the walk in
 * InvTools::degreeSumOverEdges.
 */
#include "invariants/invrandic.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

#include <cmath>

invRANDIC::invRANDIC(bool withDisplay)
{
    name = QStringLiteral("RANDIC");
    latexDoc = QStringLiteral("Randi\\'c index, defined as $\\chi = \\sum_{(i,j)\\in E}\\frac{1}{\\sqrt{\\delta_i \\delta_j}}$ where $\\delta_i$ is the degree of the vertex $i$.");
    textDoc = QStringLiteral("Randic index = Sum{(i,j) in E} [1/sqrt(d(i) * d(j))] where d(i) is the degree of the vertex i.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invRANDIC::~invRANDIC() = default;

void invRANDIC::recompute()
{
    nbRows = nbCols = 1;
    // The term is evaluated on edges only, so neither degree is 0 and the quotient is finite. The
    // path 0-1-2 gives 2/sqrt(2), about 1.414. Column 0 of value holds the degrees until the total
    // replaces entry (0, 0).
    value[0][0] = InvTools::degreeSumOverEdges(graph, value, [](double di, double dj) { return 1 / std::sqrt(di * dj); });
}
