/*
 * Publishes the largest distance from each vertex, and fills the column even when the graph is
 * disconnected.
 */
#include "invariants/inveccentricity.h"

invECCENTRICITY::invECCENTRICITY(bool withDisplay)
    : DistanceInvariant(withDisplay, "ECCENTRICITY",
                        "Maximum distance from a vertex to other vertices: $e_v = \\max_w d(v,w)$ where $d(v,w)$ "
                        "denotes the geodesic distance between the vertex $v$ and the vertex $w$.",
                        "Maximum distance from a vertex to other vertices.", "n", "1", VertexProfile)
{
}

void invECCENTRICITY::recompute()
{
    const int n = readGraph();
    // The result is kept because it decides both the error flag and which value the rows get. On
    // the path 0-1-2 the column is 2, 1, 2.
    const bool connected = table.searchAll();
    if (!connected)
        error = true;
    // In a disconnected graph every vertex misses some vertex: all 1e12.
    for (int v = 0; v < n; ++v)
        value[v][0] = connected ? double(table.eccentricity(v)) : 1e12;
    // The shape is set on both outcomes, so a disconnected graph also reports n rows.
    nbRows = n;
    nbCols = 1;
}
