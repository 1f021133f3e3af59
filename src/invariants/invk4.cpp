/*
 * Counts complete subgraphs on four vertices with bit operations on the adjacency rows of one
 * snapshot.
 */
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
    const GraphSnapshot s = graph->snapshot();
    nbRows = nbCols = 1;
    // Each K4 i < j < k < l once, l among the common neighbours of i, j, k.
    int count = 0;
    // The mask ~1u << i clears bits 0 to i, leaving the higher neighbours; for i = 2 it keeps bits
    // 3 and up.
    for (int i = 0; i < s.n; ++i)
        for (quint32 js = s.rows[i] & (~1u << i); js; js &= js - 1) {
            const int j = __builtin_ctz(js);
            const quint32 common = s.rows[i] & s.rows[j];
            for (quint32 ks = common & (~1u << j); ks; ks &= ks - 1) {
                const int k = __builtin_ctz(ks);
                // The last vertex is counted, not looped over: on K4 only i, j, k = 0, 1, 2 leaves
                // a bit, that of 3.
                count += __builtin_popcount(common & s.rows[k] & (~1u << k));
            }
        }
    value[0][0] = count;
}
