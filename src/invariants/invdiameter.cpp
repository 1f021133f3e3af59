/*
 * Takes the largest eccentricity of the vertices as the diameter of a connected graph.
 */
#include "invariants/invdiameter.h"

invDIAMETER::invDIAMETER(bool withDisplay)
    : DistanceInvariant(withDisplay, "DIAMETER", "Maximum distance between pairs of vertices.",
                        "Maximum distance between pairs of vertices.", "1", "1", ScalarProfile)
{
}

void invDIAMETER::recompute()
{
    const int n = readGraph();
    // The eccentricities are read only after this search succeeds; otherwise the method leaves
    // without writing a value itself.
    if (!searchConnected())
        return;
    int c = 0;
    for (int s = 0; s < n; ++s)
        if (table.eccentricity(s) > c)
            c = table.eccentricity(s);
    value[0][0] = c;
    nbRows = nbCols = 1;
}
