/*
 * Turns a per-edge formula supplied by a subclass into a symmetric matrix, writing just the edge
 * positions, so the rest keeps the zeros set during reading.
 */
#include "invariants/edgecutinvariant.h"

void EdgeCutInvariant::recompute()
{
    const int n = readConnectedKeepingZeros();
    if (n < 0)
        return;
    // The product n(n-1) is even, so the integer halving is exact: 4 vertices and 3 edges give 3/6
    // = 0.5.
    const int m = table.edges();
    // Only read when there is an edge, so n >= 2.
    const double density = n >= 2 ? double(m) / double(n * (n - 1) / 2) : 0.0;
    for (int u = 0; u < n; ++u)
        for (int v = u + 1; v < n; ++v)
            if (table.adjacent(u, v))
                value[u][v] = value[v][u] = edgeValue(EdgeSplit(table, u, v), density);
}
