/*
 * Compares the average distance of the graph with the average left after each edge is removed in
 * turn.
 */
#include "invariants/inveavdistimpact.h"

invEAVDISTIMPACT::invEAVDISTIMPACT(bool withDisplay)
    : RemovalImpactInvariant(withDisplay, "EAVDISTIMPACT",
                             "Impact on the Average distance, of the removal of each edge. If the graph gets "
                             "disconnected, an error is reported.",
                             "Impact on the Average distance, of the removal of each edge. If the graph gets "
                             "disconnected, an error is reported.",
                             "n", "n", ScalarProfile)
{
}

void invEAVDISTIMPACT::recompute()
{
    int n = 0;
    double s = 0;
    if (!searchWhole(n, s))
        return;
    // h counts ordered pairs while the distance sums count each pair once, hence the factor 2. A
    // triangle has h = 6 and sum 3, so ag = 1; without one edge the sum is 4 and the impact 4/3 -
    // 1 = 1/3.
    const double h = double(n * (n - 1));
    const double ag = 2 * (table.wiener() / h);
    eachEdgeRemoved(n, [h, ag](double we) { return 2 * (we / h) - ag; });
}
