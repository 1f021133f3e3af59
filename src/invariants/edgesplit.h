#ifndef QVN_EDGESPLIT_H
#define QVN_EDGESPLIT_H

#include "invariants/distancetable.h"

// How an edge uv splits a connected graph: the vertices strictly closer to u,
// those strictly closer to v, and those at equal distance from both; and the
// cut, the edges that run between the two sides, an edge with exactly one
// end at equal distance counting one half. Needs the table's searches from
// u and v.
class EdgeSplit
{
public:
    EdgeSplit(const DistanceTable &table, int u, int v);
    // Any two disjoint sides; the rest of the graph is equidistant.
    EdgeSplit(const DistanceTable &table, quint32 sideU, quint32 sideV);

    quint32 sideOfU() const { return nearU; }
    quint32 sideOfV() const { return nearV; }
    quint32 equidistant() const { return middle; }
    // The sizes of the two sides, each end counting itself.
    int sizeU() const { return qPopulationCount(nearU); }
    int sizeV() const { return qPopulationCount(nearV); }
    // 1 + the crossing edges (uv among them) + half the edges with one end
    // equidistant: at least 2.
    double cut() const;

private:
    const DistanceTable &t;
    quint32 nearU;
    quint32 nearV;
    quint32 middle;
};

#endif
