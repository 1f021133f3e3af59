/*
 * Compares the Wiener index of the whole graph with the index after each single edge removal, once
 * the search of the whole graph has succeeded.
 */
#include "invariants/invewienerimpact.h"

invEWIENERIMPACT::invEWIENERIMPACT(bool withDisplay)
    : RemovalImpactInvariant(withDisplay, "EWIENERIMPACT",
                             "Impact on the Wiener index, of the removal of each edge. If the graph gets "
                             "disconnected, an error is reported.",
                             "Impact on the Wiener index, of the removal of each edge. If the graph gets "
                             "disconnected, an error is reported.",
                             "n", "n", ScalarProfile)
{
}

void invEWIENERIMPACT::recompute()
{
    int n = 0;
    double s = 0;
    if (!searchWhole(n, s))
        return;
    // Taken before the removals as their common baseline: a 4-cycle has 8, the path left has 10,
    // so each edge gets 2.
    const double wg = table.wiener();
    eachEdgeRemoved(n, [wg](double we) { return we - wg; });
}
