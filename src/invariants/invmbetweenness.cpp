#include "invariants/invmbetweenness.h"

invMBETWEENNESS::invMBETWEENNESS(bool withDisplay)
    : DistanceInvariant(withDisplay, "MBETWEENNESS",
                        "Mandatory Betweenness $mb_{ij}$, the number of shortest paths among all pairs of vertices "
                        "that are must use the edge (i,j).",
                        "Mandatory Betweenness mbij, the number of shortest paths among all pairs of vertices that "
                        "must use the edge (i,j).",
                        "n", "n", MatrixProfile)
{
}

// Exact counts of shortest paths: from s, an edge xy with d(s,y) = d(s,x) + 1
// lies on sigma(s,x) sigma(y,t) of the shortest s-t paths when
// d(s,x) + 1 + d(y,t) = d(s,t), and is mandatory for {s, t} when these are
// all of them. Every unordered pair is met from both ends, hence the half.
void invMBETWEENNESS::recompute()
{
    const int n = readGraph();
    const bool connected = table.searchAll();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = 0;
    if (!connected) {
        failKeeping(0, 0);
        return;
    }
    countPaths(n);
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            if (!table.adjacent(a, b))
                continue;
            int ordered = 0;
            for (int s = 0; s < n; ++s) {
                const int da = table.distance(s, a), db = table.distance(s, b);
                if (da == db)
                    continue;
                const int x = da < db ? a : b, y = da < db ? b : a;
                const int dx = qMin(da, db);
                // Every shortest s-y path then extends to t: all must come through x.
                if (sigma[s][y] != sigma[s][x])
                    continue;
                for (int t = 0; t < n; ++t)
                    if (dx + 1 + table.distance(y, t) == table.distance(s, t) &&
                        sigma[s][x] * sigma[y][t] == sigma[s][t])
                        ++ordered;
            }
            value[a][b] = value[b][a] = 0.5 * ordered;
        }
    nbRows = nbCols = n;
}

// sigma[s][w]: the number of shortest s-w paths, level by level. At most
// 3^10 in a graph of 32 vertices, far within 64 bits.
void invMBETWEENNESS::countPaths(int n)
{
    for (int s = 0; s < n; ++s) {
        sigma[s][s] = 1;
        for (int k = 1; k <= table.eccentricity(s); ++k) {
            const quint32 previous = table.level(s, k - 1);
            for (quint32 f = table.level(s, k); f; f &= f - 1) {
                const int w = qCountTrailingZeroBits(f);
                quint64 paths = 0;
                for (quint32 p = table.neighbours(w) & previous; p; p &= p - 1)
                    paths += sigma[s][qCountTrailingZeroBits(p)];
                sigma[s][w] = paths;
            }
        }
    }
}
