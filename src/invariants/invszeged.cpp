/*
 * Adds up, over the edges, the product of the numbers of vertices nearer to each end, after a
 * distance search that must find the graph connected.
 */
#include "invariants/invszeged.h"

invSZEGED::invSZEGED(bool withDisplay)
    : DistanceInvariant(withDisplay, "SZEGED",
                        "Szeged index, $\\sum_{(u,v) \\in E} n_u \\times n_v$, where $n_u$ is the number ov vetrices "
                        "of $G$ that are closer to $u$ than $v$ and vice versa.",
                        "Szeged index, the sum on all edges of  nu * nv, where nu is the number ov vetrices of G that "
                        "are closer to u than v and vice versa.",
                        "1", "1", ScalarProfile)
{
}

void invSZEGED::recompute()
{
    const int n = readGraph();
    if (!searchConnected())
        return;
    double s = 0;
    // Starting v at u + 1 takes each edge once. The path 0-1-2 gives 1 * 2 + 2 * 1 = 4; vertices
    // equally far from both ends count for neither.
    for (int u = 0; u < n; ++u)
        for (int v = u + 1; v < n; ++v)
            if (table.adjacent(u, v))
                s += double(qPopulationCount(table.closerTo(u, v))) * double(qPopulationCount(table.closerTo(v, u)));
    value[0][0] = s;
    nbRows = nbCols = 1;
}
