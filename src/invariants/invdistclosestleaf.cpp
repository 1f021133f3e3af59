/*
 * Finds the distance from each vertex to its nearest leaf by testing its distance levels against a
 * bit mask of the leaves.
 */
#include "invariants/invdistclosestleaf.h"

invDISTCLOSESTLEAF::invDISTCLOSESTLEAF(bool withDisplay)
    : DistanceInvariant(withDisplay, "DISTCLOSESTLEAF", "Distance of the vertex to the closest leaf.",
                        "Distance of the vertex to the closest leaf.", "n", "1", VertexProfile)
{
}

void invDISTCLOSESTLEAF::recompute()
{
    const int n = readGraph();
    quint32 leaves = 0;
    for (int v = 0; v < n; ++v)
        if (table.degree(v) == 1)
            leaves |= 1u << v;
    // Without a leaf no vertex has a closest one (a lone vertex has degree 0).
    if (!table.searchAll() || (n > 0 && !leaves)) {
        failKeeping(0, 0);
        return;
    }
    for (int j = 0; j < n; ++j) {
        int k = 0;
        // Nothing bounds k here: the loop ends because the graph is connected and has a leaf, as
        // checked above. On the path 0-1-2-3-4, leaves is 0b10001 and vertex 2 stops at k = 2.
        while (!(table.level(j, k) & leaves))
            ++k;
        value[j][0] = k;
    }
    nbRows = n;
    nbCols = 1;
}
