#include "invariants/invgcluscoef.h"

#include "graph/graph.h"
#include "invariants/invtools.h"

invGCLUSCOEF::invGCLUSCOEF(bool withDisplay)
{
    name = QStringLiteral("GCLUSCOEF");
    latexDoc = QStringLiteral("Gerneral clustering coefficient: t/ct, where t is the number of triangles and c the number of commected triplets. ");
    textDoc = QStringLiteral("Gerneral clustering coefficient: t/ct, where t is the number of triangles and c the number of commected triplets. ");
    sRows = QStringLiteral("1");
    sCols = QStringLiteral("1");
    onBoard = withDisplay;
    setupBoard(ScalarProfile);
}

invGCLUSCOEF::~invGCLUSCOEF() = default;

void invGCLUSCOEF::recompute()
{
    nbRows = nbCols = 1;
    int c = 0, t = 0;
    for (int j = 0; j < graph->getNbNodes(); ++j)
        for (int k = j + 1; k < graph->getNbNodes(); ++k)
            for (int l = k + 1; l < graph->getNbNodes(); ++l) {
                const int e = int(graph->edge(j, k)) + int(graph->edge(j, l)) + int(graph->edge(k, l));
                if (e >= 2)
                    ++c;
                if (e == 3)
                    ++t;
            }
    value[0][0] = c > 0 ? double(t) / c : 0.0;
}
