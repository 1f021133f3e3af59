#include "invariants/invclaws.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invCLAWS::invCLAWS(bool withDisplay)
{
    name = QStringLiteral("CLAWS");
    latexDoc = QStringLiteral("Number of claws in the graph, number of times the star $S_4$ appears as induced subgraph.");
    textDoc = QStringLiteral("Number of claws in the graph, number of times the star $S_4$ appears as induced subgraph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invCLAWS::~invCLAWS() = default;

void invCLAWS::recompute()
{
    nbRows = nbCols = 1;
    int count = 0;
    const auto adj = [this](int a, int b) { return graph->edge(a, b); };
    for (int v = 0; v < graph->getNbNodes(); ++v) {
        if (InvTools::countDegree(graph, v) != 3)
            continue;
        // A vertex of degree 3 has one triple of neighbours: it adds 0 or 1.
        for (int a = 0; a < graph->getNbNodes(); ++a) {
            if (a == v || !adj(v, a))
                continue;
            for (int b = a + 1; b < graph->getNbNodes(); ++b) {
                if (b == v || !adj(v, b) || adj(a, b))
                    continue;
                for (int c = b + 1; c < graph->getNbNodes(); ++c)
                    if (c != v && adj(v, c) && !adj(a, c) && !adj(b, c))
                        ++count;
            }
        }
    }
    value[0][0] = count;
}
