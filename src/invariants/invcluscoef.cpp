/*
 * Computes for each vertex the share of its pairs of neighbours that are adjacent, by intersecting
 * adjacency bit rows.
 */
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
    const GraphSnapshot s = graph->snapshot();
    const int n = s.n;
    nbRows = n;
    nbCols = 1;
    for (int v = 0; v < n; ++v) {
        const quint32 around = s.rows[v];
        const int d = __builtin_popcount(around);
        // t: the edges among the neighbours, each counted from its lower end.
        int t = 0;
        for (quint32 m = around; m; m &= m - 1) {
            const int k = __builtin_ctz(m);
            // The shifted mask keeps only bits above k, so an edge between neighbours 2 and 5 is
            // counted at k = 2 and not at k = 5. For k = 31 the mask is 0.
            t += __builtin_popcount(around & s.rows[k] & (~1u << k));
        }
        // Degrees 0 and 1 are split off because d(d - 1) would be 0. With d = 3 and t = 1 the
        // value is 2 / 6, and the cast keeps the division from truncating.
        value[v][0] = d <= 1 ? 0.0 : double(t + t) / (d * (d - 1));
    }
}
