#ifndef QVN_REMOVALIMPACT_H
#define QVN_REMOVALIMPACT_H

#include "invariants/distanceinvariant.h"

// Base of the items that compare the Wiener index of G with that of G - v
// for every vertex v, or of G - e for every edge e. The removals are searches
// that never enter v or never step along e: the graph is read once. A removal
// that disconnects the graph makes the whole value an error (0 x 0).
class RemovalImpactInvariant : public DistanceInvariant
{
public:
    using DistanceInvariant::DistanceInvariant;

protected:
    // Stage 1: the distances of G. Returns false, failed, when G is
    // disconnected; otherwise the order, the transmissions T(v) in entries
    // (v, 0) and S, their sum (twice W(G)).
    bool searchWhole(int &n, double &s);
    // W(G - v) and W(G - ij), or -1 when the removal disconnects the graph.
    // Only the sources whose distances the removal can change are searched
    // again: those from which the vertex or edge is the only way on to some
    // vertex of the next level.
    int wienerWithoutVertex(int v);
    int wienerWithoutEdge(int i, int j);
    // Calls impact(v, W(G - v)) for v = 0..n-1 in order and writes its result
    // at (v, 0); false, failed, at the first cut vertex. Value n x 1.
    template <class Impact>
    bool eachVertexRemoved(int n, Impact impact)
    {
        for (int v = 0; v < n; ++v) {
            const int w = wienerWithoutVertex(v);
            if (w < 0) {
                failKeeping(0, 0);
                return false;
            }
            value[v][0] = impact(v, double(w));
        }
        nbRows = n;
        nbCols = 1;
        return true;
    }
    // Calls impact(W(G - e)) for the edges e = ij, i < j, in order and writes
    // its result at (i, j) and (j, i); a pair that is not an edge leaves G as
    // it is and gets 0. False, failed, at the first bridge. Value n x n.
    template <class Impact>
    bool eachEdgeRemoved(int n, Impact impact)
    {
        for (int i = 0; i < n; ++i) {
            value[i][i] = 0;
            for (int j = i + 1; j < n; ++j) {
                double x = 0;
                if (table.adjacent(i, j)) {
                    const int w = wienerWithoutEdge(i, j);
                    if (w < 0) {
                        failKeeping(0, 0);
                        return false;
                    }
                    x = impact(double(w));
                }
                value[i][j] = value[j][i] = x;
            }
        }
        nbRows = nbCols = n;
        return true;
    }

private:
    DistanceTable without; // G, searched with a vertex left out or an edge taken away
};

#endif
