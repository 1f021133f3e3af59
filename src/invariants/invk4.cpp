#include "invariants/invk4.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invK4::invK4(bool withDisplay)
{
    name = QStringLiteral("K4");
    latexDoc = QStringLiteral("The number of K4 in the graph.");
    textDoc = QStringLiteral("The number of K4 in the graph.");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invK4::~invK4() = default;

void invK4::recompute()
{
    nbRows = nbCols = 1;
    int count = 0;
    const auto adj = [this](int a, int b) { return graph->edge(a, b); };
    for (int i = 0; i < graph->getNbNodes(); ++i)
        for (int j = i + 1; j < graph->getNbNodes(); ++j) {
            if (!adj(i, j))
                continue;
            for (int k = j + 1; k < graph->getNbNodes(); ++k) {
                if (!adj(i, k) || !adj(j, k))
                    continue;
                for (int l = k + 1; l < graph->getNbNodes(); ++l)
                    if (adj(i, l) && adj(j, l) && adj(k, l))
                        ++count;
            }
        }
    value[0][0] = count;
}
