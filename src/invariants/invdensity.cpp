/*
 * Divides the number of edges by the number of vertex pairs to get the density.
 */
#include "invariants/invdensity.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invDENSITY::invDENSITY(bool withDisplay)
{
    name = QStringLiteral("DENSITY");
    latexDoc = QStringLiteral("Density of the graph, 2m/n(n-1).");
    textDoc = QStringLiteral("Density of the graph, 2m/n(n-1).");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invDENSITY::~invDENSITY() = default;

void invDENSITY::recompute()
{
    nbRows = nbCols = 1;
    value[0][0] = graph->getNbEdges();
    // Held as a double so that the pair count and the division are in floating point: 4 vertices
    // and 3 edges give 3 / 6 = 0.5.
    const double x = graph->getNbNodes();
    value[0][0] = value[0][0] / ((x - 1) * x * 0.5);
}
