/*
 * Recognises comets by combining the tree counts with a scan of the edges, using the degrees that
 * treeTest stores.
 */
#include "problem/famcomet.h"

#include "graph/graph.h"

famCOMET::famCOMET(bool withDisplay) : degrees(QVN_MAX_NODES, 0)
{
    setupFamily(QStringLiteral("COMET"),
                QStringLiteral("Boolean function that indicates wether the graph is a comet."), withDisplay);
}

famCOMET::~famCOMET() = default;

void famCOMET::recompute()
{
    Tree t;
    if (!treeTest(t, &degrees))
        return;
    // A path of four vertices has two such edges and fails; a star has none and fails too.
    int tailEdges = 0;
    for (int i = 0; i < t.n; ++i)
        for (int j = i + 1; j < t.n; ++j)
            if (graph->edge(i, j) && degrees[i] + degrees[j] == 3 && qMin(degrees[i], degrees[j]) == 1)
                ++tailEdges;
    value[0][0] = t.leaves == t.maxDegree && tailEdges == 1 ? 1 : 0;
}
