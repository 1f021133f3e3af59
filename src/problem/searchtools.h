#ifndef QVN_SEARCHTOOLS_H
#define QVN_SEARCHTOOLS_H

#include "graph/graph.h"

#include <QVector>

// Breadth-first searches shared by the structural constraints and the
// families. The graph is read once per computation, under one lock, into
// neighbour sets; a search then walks whole levels as bit sets, so it
// allocates nothing and finds the same distances and components as a
// vertex-by-vertex search.
namespace SearchTools {

// The current graph's neighbour sets (bit j of nb[i]: i and j adjacent).
struct Adjacency {
    explicit Adjacency(const Graph *g);

    int degree(int v) const;
    int edges() const;

    int n = 0;
    quint32 nb[QVN_MAX_NODES] = {};
};

// The number of components of G - skip minus 1 (skip -1: the whole graph);
// 0 when G - skip has no vertex.
int restarts(const Adjacency &a, int skip);

// The distances from s into d[s][j] and d[j][s] for every j reached, never
// entering skip (-1: none); d[s][s] := 0, unreached entries are left as they
// were. True when every vertex but skip was reached.
bool distancesFrom(const Adjacency &a, int s, int skip, QVector<QVector<double> > &d);

// Every entry d[i][j], i, j < n, set to x.
void fill(QVector<QVector<double> > &d, int n, double x);

} // namespace SearchTools

#endif
