#include "invariants/invharary.h"

invHARARY::invHARARY(bool withDisplay)
    : DistanceInvariant(withDisplay, "HARARY",
                        "Harary index, $\\sum_{v,w \\in V} \\frac{1}{d(v,w)}$, where $d(v,w)$ is the geodesic "
                        "distance between vertices $v$ and $w$.",
                        "Harary index = Sum{v,w in V} [1/(d(v,w))], where d(v,w) is the geodesic distance between "
                        "the vertices v and w.",
                        "1", "1", ScalarProfile)
{
}

void invHARARY::recompute()
{
    const int n = readGraph();
    if (!searchConnected())
        return;
    // Rows from 1 up, each from column 0: the order of the sum is part of the value.
    double h = 0;
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            h = h + 1.0 / table.distance(i, j);
    value[0][0] = h;
    nbRows = nbCols = 1;
}
