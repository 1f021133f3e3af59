#include "invariants/invnbetweenness.h"

#include <cmath>

invNBETWEENNESS::invNBETWEENNESS(bool withDisplay)
    : DistanceInvariant(withDisplay, "NBETWEENNESS", "Normalized Betweenness matrix.",
                        "Normalized Betweenness matrix.", "n", "n", MatrixProfile),
      flow(), rootLoad()
{
}

void invNBETWEENNESS::recompute()
{
    const int n = readConnectedKeepingZeros();
    if (n < 0)
        return;
    // A lone vertex has no load: 0 rather than 0 / 0.
    if (n < 2)
        return;
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l)
            if (l != k)
                spreadUnit(k, l);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            value[j][i] = value[i][j];
    for (int i = 0; i < n; ++i) {
        double r = 0;
        for (int j = 0; j < n; ++j)
            r += value[i][j];
        rootLoad[i] = std::sqrt(r);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = value[i][j] / (rootLoad[i] * rootLoad[j]);
}

// The unit from k to l: a vertex passes its inflow on in equal parts to its
// successors on the shortest paths; each edge's flow is written once, so the
// flows read at the next level are this pair's, and half of it is added above
// the diagonal.
void invNBETWEENNESS::spreadUnit(int k, int l)
{
    const int dist = table.distance(k, l);
    quint32 onLevel[QVN_MAX_NODES];
    for (int d = 0; d <= dist; ++d)
        onLevel[d] = table.level(k, d) & table.level(l, dist - d);
    for (int d = 0; d < dist; ++d) {
        for (quint32 ts = onLevel[d]; ts; ts &= ts - 1) {
            const int t = qCountTrailingZeroBits(ts);
            double inflow = 1.0;
            if (t != k) {
                inflow = 0.0;
                for (quint32 us = table.neighbours(t) & onLevel[d - 1]; us; us &= us - 1)
                    inflow += flow[qCountTrailingZeroBits(us)][t];
            }
            const quint32 next = table.neighbours(t) & onLevel[d + 1];
            const double share = inflow / qPopulationCount(next);
            for (quint32 us = next; us; us &= us - 1) {
                const int u = qCountTrailingZeroBits(us);
                flow[t][u] = flow[u][t] = share;
                value[qMin(t, u)][qMax(t, u)] += 0.5 * share;
            }
        }
    }
}
