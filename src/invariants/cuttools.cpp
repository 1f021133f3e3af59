#include "invariants/cuttools.h"

#include "invariants/cliquesearch.h"
#include "invariants/dominationtools.h"

#include <algorithm>

// Nodes of the split graph: 2v is the entry of v, 2v + 1 its exit.
int CutTools::disjointPaths(const quint32 *adj, int s, int t, int limit)
{
    quint32 forward[32] = {};  // bit w of forward[u]: a path runs from u to w
    quint32 backward[32] = {}; // bit u of backward[w]: the same step, read from w
    quint32 busy = 0;          // vertices a path runs through
    int paths = 0;
    while (paths < limit) {
        int from[64];
        int queue[64];
        int head = 0, tail = 0;
        quint32 seenEntry = 1u << s, seenExit = (1u << s) | (1u << t);
        queue[tail++] = 2 * s + 1;
        bool found = false;
        while (head < tail && !found) {
            const int x = queue[head++];
            const int v = x >> 1;
            if (x & 1) {
                for (quint32 c = adj[v] & ~forward[v] & ~seenEntry; c && !found; c &= c - 1) {
                    const int w = qCountTrailingZeroBits(c);
                    seenEntry |= 1u << w;
                    from[2 * w] = x;
                    queue[tail++] = 2 * w;
                    found = w == t;
                }
                if (!found && (busy & ~seenEntry & (1u << v))) {
                    seenEntry |= 1u << v;
                    from[2 * v] = x;
                    queue[tail++] = 2 * v;
                }
            } else {
                if (!(busy & (1u << v)) && !(seenExit & (1u << v))) {
                    seenExit |= 1u << v;
                    from[2 * v + 1] = x;
                    queue[tail++] = 2 * v + 1;
                }
                for (quint32 c = backward[v] & ~seenExit; c; c &= c - 1) {
                    const int u = qCountTrailingZeroBits(c);
                    seenExit |= 1u << u;
                    from[2 * u + 1] = x;
                    queue[tail++] = 2 * u + 1;
                }
            }
        }
        if (!found)
            break;
        for (int y = 2 * t; y != 2 * s + 1;) {
            const int x = from[y];
            const int u = x >> 1, w = y >> 1;
            if (u == w && (x & 1))
                busy &= ~(1u << u); // back through u's unit: u is free again
            else if (u == w)
                busy |= 1u << u;
            else if (x & 1) {
                forward[u] |= 1u << w;
                backward[w] |= 1u << u;
            } else { // back along the step w -> u: cancel it
                forward[w] &= ~(1u << u);
                backward[u] &= ~(1u << w);
            }
            y = x;
        }
        ++paths;
    }
    return paths;
}

int CutTools::vertexConnectivity(const quint32 *adj, int n)
{
    if (n <= 1)
        return 0;
    if (!DominationTools::isConnected(adj, CliqueSearch::allVertices(n)))
        return 0;
    // A smallest cut misses one of the vertices 0 to best, and that vertex is
    // separated by it from some vertex it is not adjacent to.
    int best = n - 1;
    for (int i = 0; i < n && i <= best; ++i)
        for (int t = i + 1; t < n; ++t)
            if (!(adj[i] & (1u << t)))
                best = std::min(best, disjointPaths(adj, i, t, best));
    return best;
}
