/*
 * Compares the distance sum of the whole graph with the sums obtained when the vertices are
 * removed one at a time.
 */
#include "invariants/invnwienerimpact.h"

invNWIENERIMPACT::invNWIENERIMPACT(bool withDisplay)
    : RemovalImpactInvariant(withDisplay, "NWIENERIMPACT",
                             "Impact on the Wiener index, of the removal of each node.The value is corrected by the "
                             "addition of the transmission of the vertex v.\nNWIENERIMPACT = T(v) + W(G-v) -W(G).If "
                             "the graph gets disconnected, an error is reported.",
                             "Impact on the Wiener index, of the removal of each node.The value is corrected by the "
                             "addition of the transmission of the vertex v.\nNWIENERIMPACT = T(v) + W(G-v) -W(G).\nIf "
                             "the graph gets disconnected, an error is reported.",
                             "n", "1", ScalarProfile)
{
}

void invNWIENERIMPACT::recompute()
{
    int n = 0;
    double s = 0;
    // Must run first: it supplies n, the sum s and the transmissions in column 0 that the lambda
    // reads back.
    if (!searchWhole(n, s))
        return;
    // s counts each pair from both ends. On the path 0-1-2 it is 8, so wg is 4; removing vertex 0
    // gives (1 - 4) + 3 = 0.
    const double wg = s * 0.5;
    // Entry (v, 0) holds T(v) until v's own turn.
    eachVertexRemoved(n, [this, wg](int v, double wv) { return (wv - wg) + value[v][0]; });
}
