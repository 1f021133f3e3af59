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
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = 1;
    // c: the vertex triples spanning two or three edges, that is the paths
    // of length 2 (each triangle holds three) less twice the triangles t.
    int paths = 0, t = 0;
    for (int j = 0; j < s.n; ++j) {
        const int d = __builtin_popcount(s.rows[j]);
        paths += d * (d - 1) / 2;
        for (quint32 ks = s.rows[j] & (~1u << j); ks; ks &= ks - 1) {
            const int k = __builtin_ctz(ks);
            t += __builtin_popcount(s.rows[j] & s.rows[k] & (~1u << k));
        }
    }
    const int c = paths - 2 * t;
    value[0][0] = c > 0 ? double(t) / c : 0.0;
}
