/*
 * Reads the graph, requires it to be connected and takes a single number from the distance table.
 */
#include "invariants/invwiener.h"

invWIENER::invWIENER(bool withDisplay)
    : DistanceInvariant(withDisplay, "WIENER",
                        "Wiener index, $\\sum_{v,w \\in V} d(v,w)$, where $d(v,w)$ is the geodesic distance between "
                        "vertices $v$ and $w$.",
                        "Wiener index, sum of distances between pairs of vertices in the graph.", "1", "1",
                        ScalarProfile)
{
}

void invWIENER::recompute()
{
    readGraph();
    // Leaving here keeps the 1 x 1 shape below from replacing the shape of a failed value.
    if (!searchConnected())
        return;
    value[0][0] = table.wiener();
    nbRows = nbCols = 1;
}
