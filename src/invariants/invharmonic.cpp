/*
 * Adds up inverse distances per vertex, and carries on with the error flag set when the graph is
 * disconnected.
 */
#include "invariants/invharmonic.h"

invHARMONIC::invHARMONIC(bool withDisplay)
    : DistanceInvariant(withDisplay, "HARMONIC", "Sum of inverse distances to other vertices.",
                        "Sum of inverse distances to other vertices.", "n", "1", VertexProfile)
{
}

void invHARMONIC::recompute()
{
    const int n = readGraph();
    if (!table.searchAll())
        error = true;
    for (int k = 0; k < n; ++k) {
        double h = 0;
        // Skipping k avoids dividing by its zero distance. The end of a 3-vertex path gets 1 + 1/2
        // = 1.5.
        for (int i = 0; i < n; ++i)
            if (i != k)
                h = 1.0 / table.distanceOr(k, i, 1e12) + h;
        value[k][0] = h;
    }
    nbRows = n;
    nbCols = 1;
}
