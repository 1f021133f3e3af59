/*
 * Reads the graph, searches the distances from the vertices and writes one distance sum per row.
 */
#include "invariants/invtransmission.h"

invTRANSMISSION::invTRANSMISSION(bool withDisplay)
    : DistanceInvariant(withDisplay, "TRANSMISSION", "Sum of distances to other vertices.",
                        "Sum of distances to other vertices.", "n", "1", VertexProfile)
{
}

void invTRANSMISSION::recompute()
{
    const int n = readGraph();
    // A failed search does not stop the loop, so the column is still filled.
    if (!table.searchAll())
        error = true;
    for (int v = 0; v < n; ++v)
        value[v][0] = table.transmissionOr(v, 1e12);
    nbRows = n;
    nbCols = 1;
}
