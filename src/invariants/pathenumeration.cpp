/*
 * For each source, a first pass lists the shortest paths as a queue of entries linked to their
 * parents and counts them per end vertex. A second pass walks each path back to the source and
 * adds its weight to the edges. The second pass must wait for the first, because a weight depends
 * on the final path count.
 */
#include "invariants/pathenumeration.h"

PathEnumeration::PathEnumeration()
    : entryVertex(QVN_MAX_NODES * QVN_MAX_NODES, -1), entryParent(QVN_MAX_NODES * QVN_MAX_NODES, -1), pathCount()
{
}

static double pathWeight(PathEnumeration::Weight weight, int count, int length)
{
    // With 2 paths of length 2, each path weighs 0.5, 0.25 or 0.125 in the three modes. Both
    // divisors are at least 1, as the source's own entry is never weighed.
    const double share = 1.0 / count;
    switch (weight) {
    case PathEnumeration::PerPathAndLength:
        return share / length;
    case PathEnumeration::PerPathAndSquaredLength:
        return share / (double(length) * double(length));
    case PathEnumeration::PerPath:
        break;
    }
    return share;
}

void PathEnumeration::accumulate(const DistanceTable &table, Weight weight, QVector<QVector<double> > &value)
{
    const int n = table.order();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] = 0;
    for (int s = 0; s < n; ++s) {
        for (int v = 0; v < n; ++v)
            pathCount[v] = 0;
        // A path to a vertex one level further extends every path to its
        // neighbour: one entry per extension, in queue order.
        size_t stored = 0;
        const auto store = [&](int vertex, int parent) {
            if (stored == entryVertex.size()) {
                entryVertex.resize(2 * stored);
                entryParent.resize(2 * stored);
            }
            entryVertex[stored] = vertex;
            entryParent[stored] = parent;
            ++pathCount[vertex];
            ++stored;
        };
        store(s, -1);
        // The queue grows while it is read, and store may reallocate the vectors, so entries are
        // reached by index and copied out first.
        for (size_t m = 0; m < stored; ++m) {
            const int a = entryVertex[m];
            const int next = table.distance(s, a) + 1;
            for (quint32 f = table.neighbours(a); f; f &= f - 1) {
                const int b = qCountTrailingZeroBits(f);
                if (table.distance(s, b) == next)
                    store(b, int(m));
            }
        }
        // Entry 0 is the source itself and has no edge; stopping at 1 also keeps the unsigned
        // index from wrapping.
        for (size_t e = stored - 1; e >= 1; --e) {
            const int t = entryVertex[e];
            const double w = pathWeight(weight, pathCount[t], table.distance(s, t));
            for (int child = int(e), parent = entryParent[e]; parent >= 0;
                 child = parent, parent = entryParent[parent]) {
                const int a = entryVertex[child], b = entryVertex[parent];
                value[a][b] += w;
                value[b][a] += w;
            }
        }
    }
    // Each pair was counted from both ends. On the path 0-1-2 with unit weights, edge 01 collects
    // 4 and ends at 2.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            value[i][j] *= 0.5;
}
