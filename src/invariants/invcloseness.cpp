#include "invariants/invcloseness.h"

invCLOSENESS::invCLOSENESS(bool withDisplay)
    : DistanceInvariant(withDisplay, "CLOSENESS", "1/(Sum of distances to other vertices).",
                        "1/(Sum of distances to other vertices).", "n", "1", VertexProfile)
{
}

void invCLOSENESS::recompute()
{
    const int n = readGraph();
    // A lone vertex has a transmission of 0: its closeness is undefined, not infinite.
    if (n == 1) {
        value[0][0] = 1e12;
        failKeeping(1, 1);
        return;
    }
    if (!table.searchAll())
        error = true;
    for (int v = 0; v < n; ++v)
        value[v][0] = 1.0 / table.transmissionOr(v, 1e12);
    nbRows = n;
    nbCols = 1;
}
