/*
 * Gives each vertex the change in average distance caused by its removal; the base class runs the
 * searches and this class supplies the formula.
 */
#include "invariants/invnavdistimpact.h"

invNAVDISTIMPACT::invNAVDISTIMPACT(bool withDisplay)
    : RemovalImpactInvariant(withDisplay, "NAVDISTIMPACT",
                             "Impact on the Average distance, of the removal of each node.\nNAVDISTIMPACT = "
                             "AVDIST(G-v)-AVDIST(G).If the graph gets disconnected, an error is reported.",
                             "Impact on the Average distance, of the removal of each node.\nNAVDISTIMPACT = "
                             "AVDIST(G-v)-AVDIST(G).\nIf the graph gets disconnected, an error is reported.",
                             "n", "1", ScalarProfile)
{
}

void invNAVDISTIMPACT::recompute()
{
    int n = 0;
    double s = 0;
    if (!searchWhole(n, s))
        return;
    // G - v needs a pair of vertices for an average distance.
    if (n == 1 || n == 2) {
        failKeeping(0, 0);
        return;
    }
    // Here s counts ordered pairs, whereas wv counts unordered ones, hence the factor 2 below. On
    // a cycle of 5 vertices, ag = 30/20 = 1.5 and wv = 10, so each entry is 20/12 - 1.5, about
    // 0.167.
    const double ag = s / double(n * (n - 1));
    const double pairs = double((n - 1) * (n - 2));
    eachVertexRemoved(n, [ag, pairs](int, double wv) { return 2 * (wv / pairs) - ag; });
}
