#include "invariants/invcluscoef.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invCLUSCOEF::invCLUSCOEF(bool withDisplay)
{
    name = QStringLiteral("CLUSCOEF");
    latexDoc = QStringLiteral("Clustering coefficient of the vertex v: t/ct, where t is the number of triangles and c the number of commected triplets containing the vertex v. ");
    textDoc = QStringLiteral("Clustering coefficient of the vertex v: t/ct, where t is the number of triangles and c the number of commected triplets containing the vertex v.");
    sRows = QStringLiteral("n");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(VertexProfile);
}

invCLUSCOEF::~invCLUSCOEF() = default;

void invCLUSCOEF::recompute()
{
    const int n = graph->getNbNodes();
    nbRows = n;
    nbCols = 1;
    for (int v = 0; v < n; ++v)
        value[v][0] = 0;
    for (int v = 0; v < graph->getNbNodes(); ++v) {
        int d = 0, t = 0;
        for (int k = 0; k < graph->getNbNodes(); ++k) {
            if (k == v || !graph->edge(v, k))
                continue;
            for (int l = k + 1; l < graph->getNbNodes(); ++l)
                if (graph->edge(v, l) && graph->edge(k, l))
                    ++t;
            ++d;
        }
        value[v][0] = d <= 1 ? 0.0 : double(t + t) / (d * (d - 1));
    }
}
