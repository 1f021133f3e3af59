/*
 * Fills a symmetric matrix edge by edge, multiplying the numbers of vertices that lie nearer to
 * one end than to the other.
 */
#include "invariants/invsbetweenness.h"

invSBETWEENNESS::invSBETWEENNESS(bool withDisplay)
    : DistanceInvariant(withDisplay, "SBETWEENNESS",
                        "Szeged based betweenness, $SB_{(u,v)\\in E} = n_u \\times n_v$, where $n_u$ is the number ov "
                        "vetrices of $G$ that are closer to $u$ than $v$ and vice versa.",
                        "Szeged based betweenness for each edge (u,v), SB(u,v) = nu * nv, where nu is the number ov "
                        "vetrices of G that are closer to u than v and vice versa.",
                        "n", "n", ScalarProfile)
{
}

void invSBETWEENNESS::recompute()
{
    const int n = readGraph();
    if (!searchConnected())
        return;
    for (int u = 0; u < n; ++u) {
        value[u][u] = 0;
        for (int v = u + 1; v < n; ++v) {
            double p = 0;
            // closerTo returns a set of bits, so counting them gives n_u and n_v. On the path
            // 0-1-2, edge 0-1 gives 1 * 2 = 2; in a triangle the third vertex is equally far from
            // both ends and counts for neither.
            if (table.adjacent(u, v))
                p = double(qPopulationCount(table.closerTo(u, v))) * double(qPopulationCount(table.closerTo(v, u)));
            // Non-adjacent pairs are written too, as 0, to replace older entries.
            value[u][v] = value[v][u] = p;
        }
    }
    nbRows = nbCols = n;
}
