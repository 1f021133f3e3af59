#ifndef QVN_DISTANCETABLE_H
#define QVN_DISTANCETABLE_H

#include "graph/graph.h"

#include <QtGlobal>

// Breadth-first distances of one graph read once, under one lock, into
// neighbour bit sets. A search walks whole levels as bit sets and records,
// per source, the distance of every vertex, the level sets, the eccentricity
// and the transmission; it allocates nothing. Searches may leave out a set of
// vertices, and an edge may be taken away and put back in place, so removal
// impacts need no copy of the graph.
class DistanceTable
{
public:
    // Distance of a vertex a search did not reach (above any distance).
    static constexpr int Unreached = 64;

    // The current graph of g (order and rows under one lock). False, with an
    // empty table, for an order above the 32-vertex limit.
    bool read(const Graph *g);
    // An explicit graph: n vertices with neighbour sets nb[0..n-1].
    void setRows(int n, const quint32 *nb);

    int order() const { return n; }
    quint32 vertices() const { return all; }
    quint32 neighbours(int v) const { return nb[v]; }
    const quint32 *rows() const { return nb; }
    bool adjacent(int u, int v) const { return (nb[u] >> v) & 1u; }
    int degree(int v) const { return qPopulationCount(nb[v]); }
    int edges() const;
    // Sets or clears the edge {u, v} in the table's own copy of the graph.
    void setEdge(int u, int v, bool present);

    // Searches from s inside the vertex set allowed (s must belong to it);
    // true when every vertex of allowed was reached.
    bool searchFrom(int s, quint32 allowed);
    // Searches from every source of allowed, in increasing order; true when
    // every search reached the whole set (the graph on allowed is connected).
    bool searchAll(quint32 allowed);
    bool searchAll() { return searchAll(all); }

    // Results of the last search from s.
    int distance(int s, int t) const { return d[s][t]; }
    // The distance as a double, or unreached when t was not reached.
    double distanceOr(int s, int t, double unreached) const
    {
        return d[s][t] == Unreached ? unreached : double(d[s][t]);
    }
    quint32 reached(int s) const { return seen[s]; }
    // The set of vertices at distance k from s, for 0 <= k <= eccentricity(s).
    quint32 level(int s, int k) const { return levels[s][k]; }
    // The largest distance to a vertex reached from s.
    int eccentricity(int s) const { return ecc[s]; }
    // The sum of the distances from s to the vertices it reached.
    int transmission(int s) const { return trans[s]; }
    // The transmission of s counting unreached for each vertex of the graph
    // s did not reach (exact for whole numbers up to 2^53).
    double transmissionOr(int s, double unreached) const
    {
        return double(trans[s]) + double(n - qPopulationCount(seen[s])) * unreached;
    }
    // The Wiener index of the graph on allowed: the sum of the distances over
    // its unordered pairs, after searchAll(allowed) found it connected.
    int wiener(quint32 allowed) const;
    int wiener() const { return wiener(all); }
    // Breadth-first search from s in queue order: the queue receives the
    // vertices as they are reached (neighbours of a head in increasing order)
    // and parent[w] the first vertex taken from the queue adjacent to w (-1
    // for s and for the vertices not reached). Returns the number reached.
    int queueSearch(int s, int *parent, int *queue) const;
    // For adjacent u and v after searches from both: the vertices strictly
    // closer to u than to v (u included). Their distances to u and v differ
    // by at most one, so these are the vertices at level k from u and k + 1 from v.
    quint32 closerTo(int u, int v) const;

private:
    int n = 0;
    quint32 all = 0;
    quint32 nb[QVN_MAX_NODES];
    quint8 d[QVN_MAX_NODES][QVN_MAX_NODES];
    quint32 levels[QVN_MAX_NODES][QVN_MAX_NODES];
    quint32 seen[QVN_MAX_NODES];
    int ecc[QVN_MAX_NODES];
    int trans[QVN_MAX_NODES];
};

#endif
