/*
 * Reads the graph into adjacency bit rows and reports the vertex connectivity that CutTools finds
 * as a 1 x 1 value.
 */
#include "invariants/invnconn.h"

#include "invariants/cliquesearch.h"
#include "invariants/cuttools.h"

invNCONN::invNCONN(bool withDisplay)
{
    name = QStringLiteral("NCONN");
    latexDoc = QStringLiteral("Node connectivity index, the minimum number of vertices that must be removed from the graph to disconnect it.");
    textDoc = QStringLiteral("Node connectivity index, the minimum number of vertices that must be removed from the graph to disconnect it.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invNCONN::~invNCONN() = default;

void invNCONN::recompute()
{
    // Each vertex has one 32-bit row, which bounds the graph at 32 vertices.
    quint32 adj[32];
    const int n = CliqueSearch::readRows(graph, adj);
    nbRows = nbCols = 1;
    // A path on 3 vertices gives 1, a triangle 2.
    value[0][0] = CutTools::vertexConnectivity(adj, n);
}
