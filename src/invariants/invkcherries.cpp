#include "invariants/invkcherries.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invKCHERRIES::invKCHERRIES(bool withDisplay)
{
    name = QStringLiteral("KCHERRIES");
    latexDoc = QStringLiteral("$KC_i$ is the number of pending vertices that are attached to the vertex $i$.");
    textDoc = QStringLiteral("$KC_i$ is the number of pending vertices that are attached to the vertex $i$.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
    degrees.fill(0, QVN_MAX_NODES);
}

invKCHERRIES::~invKCHERRIES() = default;

void invKCHERRIES::recompute()
{
    const int n = graph->getNbNodes();
    nbRows = n;
    nbCols = 1;
    for (int v = 0; v < n; ++v)
        degrees[v] = InvTools::countDegree(graph, v);
    for (int v = 0; v < n; ++v) {
        int leaves = 0;
        for (int u = 0; u < n; ++u)
            if (u != v && graph->edge(v, u) && degrees[u] == 1)
                ++leaves;
        value[v][0] = leaves;
    }
}
