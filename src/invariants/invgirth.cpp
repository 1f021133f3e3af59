#include "invariants/invgirth.h"

invGIRTH::invGIRTH(bool withDisplay)
    : DistanceInvariant(withDisplay, "GIRTH", "Girth, the size of the smallest cycle in the graph.",
                        "Girth, the size of the smallest cycle in the graph.", "1", "1", ScalarProfile)
{
}

// From a source, the shortest closed walk that the search meets: an edge
// inside level k gives 2k + 1, a vertex of level k + 1 with two neighbours on
// level k gives 2k + 2. The least over all sources is the girth.
void invGIRTH::recompute()
{
    const int n = readGraph();
    const bool connected = table.searchAll();
    int best = DistanceTable::Unreached;
    for (int s = 0; s < n; ++s) {
        const int last = table.eccentricity(s);
        for (int k = 0; k <= last && 2 * k + 1 < best; ++k) {
            const quint32 here = table.level(s, k);
            int found = 0;
            for (quint32 f = here; f && !found; f &= f - 1)
                if (table.neighbours(qCountTrailingZeroBits(f)) & here)
                    found = 2 * k + 1;
            const quint32 next = k < last ? table.level(s, k + 1) : 0;
            for (quint32 f = next; f && !found; f &= f - 1)
                if (qPopulationCount(table.neighbours(qCountTrailingZeroBits(f)) & here) >= 2)
                    found = 2 * k + 2;
            if (found) {
                best = qMin(best, found);
                break;
            }
        }
    }
    // A forest has no cycle: the girth is infinite, an error.
    if (!connected || best > n)
        error = true;
    value[0][0] = best > n ? 1e12 : double(best);
    nbRows = nbCols = 1;
}
