/*
 * Searches distances from the vertices and keeps the smallest eccentricity.
 */
#include "invariants/invradius.h"

invRADIUS::invRADIUS(bool withDisplay)
    : DistanceInvariant(withDisplay, "RADIUS", "Minimum eccentricity : $r = \\min_v \\max_w d(v,w)$.",
                        "Minimum eccentricity.", "1", "1", ScalarProfile)
{
}

void invRADIUS::recompute()
{
    const int n = readGraph();
    const bool connected = table.searchAll();
    double r = 0; // the empty graph has radius 0
    // A disconnected graph does not return early here: it still writes a 1 x 1 result.
    if (!connected) {
        error = true;
        r = 1e12;
    } else if (n > 0) {
        // Starting from vertex 0 requires n > 0. On the path 0-1-2 the eccentricities 2, 1, 2 give
        // 1.
        r = table.eccentricity(0);
        for (int v = 1; v < n; ++v)
            if (r > table.eccentricity(v))
                r = table.eccentricity(v);
    }
    value[0][0] = r;
    nbRows = nbCols = 1;
}
