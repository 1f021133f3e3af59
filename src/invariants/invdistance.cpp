/*
 * Copies the distances between all pairs of vertices from the search table into a matrix.
 */
#include "invariants/invdistance.h"

invDISTANCE::invDISTANCE(bool withDisplay)
    : DistanceInvariant(withDisplay, "DISTANCES", "Distance matrix, geodesic distance between pairs of vertices.",
                        "Distance matrix, geodesic distance between pairs of vertices.", "n", "n", MatrixProfile)
{
}

void invDISTANCE::recompute()
{
    const int n = readGraph();
    // Copying starts only once the graph is known to be connected, so each entry is the length of
    // a real path.
    if (!searchConnected())
        return;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = table.distance(i, j);
    nbRows = nbCols = n;
}
