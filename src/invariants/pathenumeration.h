#ifndef QVN_PATHENUMERATION_H
#define QVN_PATHENUMERATION_H

#include "invariants/distancetable.h"

#include <QVector>

#include <vector>

// Every shortest path from each source, one entry per path (its end vertex
// and the entry of the path one edge shorter), and the weight of each path
// pushed onto its edges: value[a][b] = value[b][a] = half the sum, over the
// ordered pairs (s, t), of the weight of each shortest s-t path through ab.
// The additions run source by source, entries from the last to the first,
// edges from the path's end towards the source, so every value is reproduced
// to the last bit. The queue grows when a graph has more paths than it held
// (layered graphs of 32 vertices have over 150,000 from one source) and keeps
// its size, so later computations allocate nothing.
class PathEnumeration
{
public:
    // w(c, d) for a path of length d to a vertex with c shortest paths.
    enum Weight { PerPath, PerPathAndLength, PerPathAndSquaredLength };

    PathEnumeration();

    // Needs the table's searches from every vertex of a connected graph;
    // writes the n x n block of value.
    void accumulate(const DistanceTable &table, Weight weight, QVector<QVector<double> > &value);

private:
    std::vector<int> entryVertex;
    std::vector<int> entryParent;
    int pathCount[QVN_MAX_NODES];
};

#endif
