/*
 * Collects the vertices of degree 1 in a bit set, then sums the distances from each vertex to
 * them.
 */
#include "invariants/invsumdistp.h"

invSUMDISTP::invSUMDISTP(bool withDisplay)
    : DistanceInvariant(withDisplay, "SUMDISTP", "Sum of distances to pending vertices.",
                        "Sum of distances to pending vertices.", "n", "1", VertexProfile)
{
}

void invSUMDISTP::recompute()
{
    const int n = readGraph();
    if (!searchConnected())
        return;
    quint32 leaves = 0;
    for (int v = 0; v < n; ++v)
        if (table.degree(v) == 1)
            leaves |= 1u << v;
    for (int i = 0; i < n; ++i) {
        int sum = 0;
        // l &= l - 1 drops the lowest set bit, so each leaf is visited once. On the path 0-1-2 all
        // three sums are 2.
        for (quint32 l = leaves; l; l &= l - 1)
            sum += table.distance(i, qCountTrailingZeroBits(l));
        value[i][0] = sum;
    }
    nbRows = n;
    nbCols = 1;
}
