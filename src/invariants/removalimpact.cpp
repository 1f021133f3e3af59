/*
 * Keeps the distances of the whole graph in one table and searches removals in a second one.
 * searchWhole must run first, as it loads both. Each removal then reuses the old distance sum of a
 * source where it still holds and searches again elsewhere.
 */
#include "invariants/removalimpact.h"

bool RemovalImpactInvariant::searchWhole(int &n, double &s)
{
    n = readGraph();
    if (!searchConnected())
        return false;
    without.setRows(n, table.rows());
    s = 0;
    for (int v = 0; v < n; ++v) {
        value[v][0] = table.transmission(v);
        s += value[v][0];
    }
    return true;
}

int RemovalImpactInvariant::wienerWithoutVertex(int v)
{
    // With a single vertex rest is empty, both searches are skipped and the result is 0.
    const quint32 rest = table.vertices() & ~(1u << v);
    if (rest && !without.searchFrom(qCountTrailingZeroBits(rest), rest))
        return -1;
    int twice = 0;
    for (quint32 r = rest; r; r &= r - 1) {
        const int s = qCountTrailingZeroBits(r);
        const int dv = table.distance(s, v);
        // A vertex on the next level whose only neighbour on this level is v loses its shortest
        // paths from s; if there is none, the other distances from s stay.
        const quint32 here = table.level(s, dv);
        bool changes = false;
        if (dv < table.eccentricity(s))
            for (quint32 f = table.level(s, dv + 1); f && !changes; f &= f - 1)
                changes = (table.neighbours(qCountTrailingZeroBits(f)) & here) == (1u << v);
        if (!changes) {
            // Only v drops out as a target: in a triangle each remaining source gives 2 - 1 = 1,
            // so twice is 2 and the result 1.
            twice += table.transmission(s) - dv;
            continue;
        }
        if (!without.searchFrom(s, rest))
            return -1;
        twice += without.transmission(s);
    }
    return twice / 2;
}

int RemovalImpactInvariant::wienerWithoutEdge(int i, int j)
{
    without.setEdge(i, j, false);
    int twice = 0;
    bool connected = true;
    for (int s = 0; s < table.order() && connected; ++s) {
        const int di = table.distance(s, i), dj = table.distance(s, j);
        // The far end loses its path through the edge only when the near end
        // is its one neighbour on the level before it.
        const int farEnd = di < dj ? j : i;
        // Equal distances mean no shortest path from s uses the edge. In the 4-cycle 0-1-2-3,
        // source 0 keeps its sum without edge 12, since 2 is still reached through 3.
        if (di == dj || qPopulationCount(table.neighbours(farEnd) & table.level(s, qMin(di, dj))) > 1) {
            twice += table.transmission(s);
            continue;
        }
        connected = without.searchFrom(s, table.vertices());
        twice += without.transmission(s);
    }
    // A disconnection ends the loop instead of returning, so the edge is put back for the next
    // removal in either case.
    without.setEdge(i, j, true);
    return connected ? twice / 2 : -1;
}
